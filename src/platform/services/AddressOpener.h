#pragma once

#include <string>

namespace platform {

// Opens an address (a web page, a store page) outside the game.
class AddressOpener {
  public:
    virtual ~AddressOpener() = default;
    virtual void Open(const std::string& address) = 0;
};

} // namespace platform
