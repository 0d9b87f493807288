// libFuzzer target for the reader of the leaderboard service's replies: any bytes at all must give an
// answer or a refusal, and what it gives must hold up. Built and run by tools/fuzz.
#include "fuzz/ReplyChecks.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!velmora::fuzz::ReplyHoldsUp(std::string_view(reinterpret_cast<const char*>(data), size))) {
        std::abort();
    }
    return 0;
}
