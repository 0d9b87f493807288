#pragma once

#include <string>

namespace platform {

// Opens an address (a web page, a store page) outside the game.
class AddressOpener {
  public:
    virtual ~AddressOpener() = default;
    // True once the address was handed to something that opens it; false (and logged) when nothing
    // could take it (no handler on the system).
    virtual bool Open(const std::string& address) = 0;
};

} // namespace platform
