#pragma once

#include <string>

namespace platform {

// The store's deep link "market://details?id=ID" has no handler outside a phone's store app: where
// addresses open in a browser (the desktop, the web build) it becomes the store's web page for ID.
class StoreLink {
  public:
    // `address` with a deep link replaced by the store's web page; any other address as it is.
    static std::string WebAddress(const std::string& address);
};

} // namespace platform
