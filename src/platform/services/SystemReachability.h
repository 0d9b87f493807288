#pragma once

#include "platform/services/Reachability.h"

#include <optional>

namespace platform {

// Reachable when a network interface other than loopback is up and has an IPv4 address or an IPv6
// address beyond link-local (a link-local address alone reaches no router). An override (--online,
// --offline, the script's `network` command) replaces the answer until it is reset with std::nullopt.
class SystemReachability : public Reachability {
  public:
    bool IsReachable() override;
    void Override(std::optional<bool> reachable) { overridden = reachable; }

  private:
    std::optional<bool> overridden;
};

} // namespace platform
