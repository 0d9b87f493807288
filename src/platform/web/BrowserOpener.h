#pragma once

#include "platform/services/AddressOpener.h"
#include "platform/services/Log.h"

namespace platform {

// Opens an address in a new tab of the browser (noopener: the page opened gets no handle on the game's).
// The store's deep link becomes the store's web page, as on the desktop. Browsers let a page open a tab
// only shortly after a tap, which is when the game opens one.
class BrowserOpener : public AddressOpener {
  public:
    explicit BrowserOpener(Log& log) : log(log) {}
    // False (and logged) when the address is not a web address or the browser refused the tab.
    bool Open(const std::string& address) override;

  private:
    Log& log;
};

} // namespace platform
