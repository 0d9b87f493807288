/*
 * Swaps only the deep link's prefix, so everything after the "?" carries over unchanged, further
 * parameters included.
 */
#include "platform/services/internal/StoreLink.h"

namespace platform {

std::string StoreLink::WebAddress(const std::string& address) {
    static const std::string deepLink = "market://details?";
    if (address.starts_with(deepLink)) {
        return "https://play.google.com/store/apps/details?" + address.substr(deepLink.size());
    }
    return address;
}

} // namespace platform
