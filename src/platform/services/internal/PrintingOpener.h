#pragma once

#include "platform/services/AddressOpener.h"

#include <iosfwd>

namespace platform {

// Headless: writes "OPEN <address>" per address, the address exactly as given.
class PrintingOpener : public AddressOpener {
  public:
    PrintingOpener();
    explicit PrintingOpener(std::ostream& out) : out(out) {}
    bool Open(const std::string& address) override;

  private:
    std::ostream& out;
};

} // namespace platform
