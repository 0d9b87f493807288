#include "platform/engine/Engine.h"
#include "tests/platform/Probe.h"

#include <gtest/gtest.h>

namespace platform::test {
namespace {

class FrameOnly : public Component {
  public:
    int frames = 0;
    // Adds a sibling with a frame hook during the walk when set.
    bool spawn = false;

  protected:
    void OnFrame(float) override {
        ++frames;
        if (std::exchange(spawn, false)) {
            GetNode().Parent()->CreateChild("Spawned").Add<FrameOnly>();
        }
    }
};

class StepsToo : public FrameOnly {
  public:
    int steps = 0;

  protected:
    void OnPhysicsStep(float) override { ++steps; }
};

class AnimateOnly : public Component {
  public:
    int animates = 0;

  protected:
    void OnAnimate(float) override { ++animates; }
};

// The walks leave out components once they turn out to lack a hook; that must never drop one that has it.
TEST(Tick, PerStepHooksReachExactlyTheComponentsThatHaveThem) {
    MemoryTestLog log;
    Engine engine(Engine::Options{}, log);
    Node& a = engine.Root().CreateChild("A");
    auto& frameOnly = a.Add<FrameOnly>();
    auto& stepsToo = a.Add<StepsToo>();
    auto& animateOnly = engine.Root().CreateChild("B").Add<AnimateOnly>();
    auto tick = [&engine](int n) {
        for (int i = 0; i < n; ++i) {
            engine.Tick(0.02f); // one physics step per tick
        }
    };
    tick(6); // the queued starts run at the top of the first tick, before its physics step and frame
    EXPECT_EQ(frameOnly.frames, 6);
    EXPECT_EQ(stepsToo.frames, 6);
    EXPECT_EQ(stepsToo.steps, 6);
    EXPECT_EQ(animateOnly.animates, 6);

    // Tree changes, disabling and deactivating keep every walk exact.
    frameOnly.spawn = true;
    tick(1);
    auto* spawned = engine.Root().Child("Spawned")->Get<FrameOnly>();
    stepsToo.SetEnabled(false);
    a.SetActive(false);
    tick(3);
    a.SetActive(true);
    stepsToo.SetEnabled(true);
    tick(2);
    EXPECT_EQ(frameOnly.frames, 9);
    EXPECT_EQ(stepsToo.frames, 9);
    EXPECT_EQ(stepsToo.steps, 9);
    EXPECT_EQ(spawned->frames, 5);
    EXPECT_EQ(animateOnly.animates, 12);
}

} // namespace
} // namespace platform::test
