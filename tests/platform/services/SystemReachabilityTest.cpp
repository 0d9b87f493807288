/*
 * Forces the reachability answer both ways and then clears it, whatever the machine's real network
 * state is.
 */
#include "platform/services/SystemReachability.h"

#include <gtest/gtest.h>

namespace platform::test {
namespace {

TEST(SystemReachability, OverrideReplacesTheDevicesAnswerUntilReset) {
    SystemReachability reachability;
    // Read before any override; the last check needs this answer to stay the same throughout.
    const bool device = reachability.IsReachable();
    reachability.Override(!device);
    EXPECT_EQ(reachability.IsReachable(), !device);
    reachability.Override(device);
    EXPECT_EQ(reachability.IsReachable(), device);
    reachability.Override(std::nullopt);
    EXPECT_EQ(reachability.IsReachable(), device);
}

} // namespace
} // namespace platform::test
