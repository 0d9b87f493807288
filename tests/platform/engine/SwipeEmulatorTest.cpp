/*
 * Checks that a queued swipe direction turns into an emulated touch, handed out one phase per call
 * to Next: began, moved, ended. Next gives nothing when the queue is empty, which is how the tests
 * find the end of a swipe or of a backlog.
 */
#include "platform/engine/SwipeEmulator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace platform::test {
namespace {

TEST(SwipeEmulator, EachDirectionIsATouchThatBeginsMovesAndEndsFarEnough) {
    struct Case {
        SwipeDirection direction;
        Vec2 unit;
    };
    const Case cases[] = {{SwipeDirection::Up, {0, 1}},
                          {SwipeDirection::Down, {0, -1}},
                          {SwipeDirection::Left, {-1, 0}},
                          {SwipeDirection::Right, {1, 0}}};
    for (const auto& c : cases) {
        SwipeEmulator swipes;
        EXPECT_FALSE(swipes.Next(1280, 720).has_value());
        swipes.Queue(c.direction);
        auto began = swipes.Next(1280, 720);
        auto moved = swipes.Next(1280, 720);
        auto ended = swipes.Next(1280, 720);
        ASSERT_TRUE(began && moved && ended);
        EXPECT_EQ(began->phase, TouchPhase::Began);
        EXPECT_EQ(moved->phase, TouchPhase::Moved);
        EXPECT_EQ(ended->phase, TouchPhase::Ended);
        EXPECT_TRUE(began->emulated && ended->emulated);
        EXPECT_EQ(began->position, (Vec2{640, 360}));
        // Measured from first to last touch, so the checks below hold for the swipe as a whole.
        Vec2 d = ended->position - began->position;
        // The game's swipe threshold is a hundredth of the screen height; this is far beyond it, and a
        // pure swipe in one axis (a diagonal would count as horizontal).
        EXPECT_GE(std::abs(d.x * c.unit.x + d.y * c.unit.y), 720 / 10);
        // Swapping the unit's parts picks out the other axis: for Up, {0, 1}, the sum is just d.x,
        // which must be 0.
        EXPECT_FLOAT_EQ(d.x * c.unit.y + d.y * c.unit.x, 0.0f);
        EXPECT_GT(d.x * c.unit.x + d.y * c.unit.y, 0.0f);
        EXPECT_FALSE(swipes.Next(1280, 720).has_value());
    }
}

TEST(SwipeEmulator, QueuedSwipesFollowOneAnotherAndABacklogIsCapped) {
    SwipeEmulator swipes;
    // Queues ten swipes without taking any out, to run into the cap.
    for (int i = 0; i < 10; ++i) {
        swipes.Queue(i % 2 == 0 ? SwipeDirection::Up : SwipeDirection::Down);
    }
    std::vector<TouchPhase> phases;
    while (auto t = swipes.Next(800, 600)) {
        phases.push_back(t->phase);
    }
    // Three phases for each swipe kept. The loop below steps by three and would mislabel phases if
    // swipes were cut short or interleaved.
    ASSERT_EQ(phases.size(), 3 * SwipeEmulator::kMaxQueued);
    for (size_t i = 0; i < phases.size(); i += 3) {
        EXPECT_EQ(phases[i], TouchPhase::Began);
        EXPECT_EQ(phases[i + 2], TouchPhase::Ended);
    }
}

} // namespace
} // namespace platform::test
