#pragma once

namespace platform {

// Whether the internet is reachable, as far as the device knows; nothing is probed on the network.
class Reachability {
  public:
    virtual ~Reachability() = default;
    virtual bool IsReachable() = 0;
};

} // namespace platform
