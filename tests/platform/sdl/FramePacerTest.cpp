#include "platform/sdl/FramePacer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace platform::test {
namespace {

// A loop on a simulated clock of 6,000 ticks a second paced to 60 Hz: every frame's work, then Wait.
struct Loop {
    uint64_t clock = 1000;
    std::vector<uint64_t> starts;
    FramePacer pacer{60.0, 6000, [this] { return clock; }, [this](uint64_t ticks) { clock += ticks; }};

    void Frame(uint64_t work) {
        const uint64_t start = clock;
        starts.push_back(start);
        clock += work;
        pacer.Wait(start);
    }
};

TEST(FramePacer, FramesStartOnAGridOfPeriodsWhateverTheirWorkAndAnOverrunRestartsIt) {
    Loop loop;
    ASSERT_EQ(loop.pacer.Period(), 100u);
    // Work of any length under a period: frames still start exactly 100 ticks apart (no drift).
    for (uint64_t work : {10u, 99u, 0u, 57u, 1u}) {
        loop.Frame(work);
    }
    loop.Frame(250); // a stall of two and a half periods
    loop.Frame(30);
    loop.Frame(30);
    const std::vector<uint64_t> expected{1000, 1100, 1200, 1300, 1400, 1500,
                                         // the stalled frame ends at 1750: the next starts there at once,
                                         // and the grid goes on from it instead of rushing to catch up
                                         1750, 1850};
    EXPECT_EQ(loop.starts, expected);

    // After the loop was suspended, the grid starts again from the first frame.
    loop.clock = 9000;
    loop.pacer.Restart();
    loop.Frame(20);
    loop.Frame(20);
    EXPECT_EQ(loop.starts.back(), 9100u);
}

} // namespace
} // namespace platform::test
