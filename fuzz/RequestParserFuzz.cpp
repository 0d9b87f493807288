// libFuzzer target for the leaderboard service's request parser: any bytes at all must give a request,
// a refusal or a wait for more, and what it gives must hold up, with small limits and with the
// service's own. Built and run by tools/fuzz.
#include "fuzz/RequestChecks.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const service::RequestLimits& limits : {service::fuzz::SmallLimits(), service::RequestLimits{}}) {
        const std::string broken = service::fuzz::RequestHoldsUp(bytes, limits);
        if (!broken.empty()) {
            std::fprintf(stderr, "request parser: %s\n", broken.c_str());
            std::abort();
        }
    }
    return 0;
}
