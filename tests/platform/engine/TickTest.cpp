#include "platform/engine/Engine.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/TypeRegistry.h"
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
    MemoryLog log;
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

// A registered type with only a physics-step hook: what its type lacks is learnt once for all its copies.
class StepOnly : public Component {
  public:
    int steps = 0;

  protected:
    void OnPhysicsStep(float) override { ++steps; }
};
const Registration<StepOnly> stepOnlyRegistration{"TickTestStepOnly"};
const Registration<FrameOnly> frameOnlyRegistration{"TickTestFrameOnly"};

TEST(Tick, CopiesOfATypeKnownToLackAHookStillGetEveryHookTheyHave) {
    MemoryLog log;
    Engine engine(Engine::Options{}, log);
    Node pooled("Pooled");
    pooled.Add<StepOnly>();
    pooled.Add<FrameOnly>();
    std::vector<Node*> copies;
    for (int i = 0; i < 3; ++i) {
        copies.push_back(&Instantiate(pooled, engine.Root()));
        copies.back()->SetActive(i == 0);
    }
    engine.Tick(0.02f);
    engine.Tick(0.02f);
    // Copies going live later, one of them made after the type was seen to lack its frame hook.
    copies[1]->SetActive(true);
    copies.push_back(&Instantiate(pooled, engine.Root()));
    engine.Tick(0.02f);
    engine.Tick(0.02f);
    copies[0]->SetActive(false);
    engine.Tick(0.02f);
    const std::vector<int> expected{4, 3, 0, 3};
    for (size_t i = 0; i < copies.size(); ++i) {
        EXPECT_EQ(copies[i]->Get<StepOnly>()->steps, expected[i]) << i;
        EXPECT_EQ(copies[i]->Get<FrameOnly>()->frames, expected[i]) << i;
    }
}

} // namespace
} // namespace platform::test
