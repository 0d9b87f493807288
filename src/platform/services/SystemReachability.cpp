/*
 * Decides reachability from the local interface list alone, so no packet is sent and a true answer
 * does not prove that a server responds.
 */
#include "platform/services/SystemReachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace platform {

namespace {

bool IsUsableAddress(const sockaddr* address) {
    // An interface without an address is still listed, with a null ifa_addr.
    if (address == nullptr) {
        return false;
    }
    if (address->sa_family == AF_INET) {
        return true;
    }
    if (address->sa_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
        return !IN6_IS_ADDR_LINKLOCAL(&v6->sin6_addr) && !IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr);
    }
    return false;
}

} // namespace

bool SystemReachability::IsReachable() {
    if (overridden) {
        return *overridden;
    }
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) {
        return false;
    }
    bool reachable = false;
    // Interfaces appear once per address, so a link-local entry is passed over and a later global
    // one on the same interface still counts.
    for (const ifaddrs* entry = interfaces; entry != nullptr && !reachable; entry = entry->ifa_next) {
        const bool up = (entry->ifa_flags & IFF_UP) != 0;
        const bool loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
        reachable = up && !loopback && IsUsableAddress(entry->ifa_addr);
    }
    freeifaddrs(interfaces);
    return reachable;
}

} // namespace platform
