#include "platform/routine/Routine.h"
#include "platform/engine/Engine.h"
#include "platform/scene/TypeRegistry.h"
#include "tests/platform/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::test {
namespace {

class RoutineTest : public EngineFixture {};

class Sequencer : public Component {
  public:
    std::vector<std::string> log;
    // At 60 ticks a second this takes 10 ticks: 6 for 0.1 s, 1 for the next frame and 3 for
    // Inner's 0.05 s. The tick counts in the tests depend on these waits.
    Routine Steps() {
        log.push_back("begin");
        co_await Seconds(0.1f);
        log.push_back("after 0.1");
        co_await NextFrame();
        log.push_back("next frame");
        co_await Inner();
        log.push_back("end");
    }
    Routine Inner() {
        co_await Seconds(0.05f);
        log.push_back("inner");
    }
    void Mark() { log.push_back("mark"); }
};
// Registering Mark as an operation lets CallLater reach it by name.
const Registration<Sequencer> sequencerRegistration{"Sequencer",
                                                    [](auto& t) { t.Op("Mark", &Sequencer::Mark); }};

TEST_F(RoutineTest, RoutinesWaitAtFrameGranularityAndNest) {
    auto& seq = engine->Root().CreateChild("S").Add<Sequencer>();
    seq.StartRoutine(seq.Steps());
    // Starting runs the routine at once up to its first wait, so "begin" is there before any tick.
    EXPECT_EQ(seq.log, std::vector<std::string>{"begin"});
    Ticks(5);
    EXPECT_EQ(seq.log.size(), 1u);
    Ticks(1); // 6 / 60 = 0.1 s
    EXPECT_EQ(seq.log.back(), "after 0.1");
    Ticks(1);
    EXPECT_EQ(seq.log.back(), "next frame");
    // 2 / 60 = 0.033 s, still short of Inner's 0.05 s.
    Ticks(2);
    EXPECT_EQ(seq.log.back(), "next frame");
    Ticks(1); // 0.05 s later the inner routine finishes and the outer resumes in the same pass
    EXPECT_EQ(seq.log, (std::vector<std::string>{"begin", "after 0.1", "next frame", "inner", "end"}));
    EXPECT_EQ(engine->scheduler.Count(), 0u);
}

// Long chains of routines that finish without waiting, one after another and nested deep: frames hand
// over through the scheduler, so neither kind grows the stack (a build without tail calls would overflow).
class Chain : public Component {
  public:
    int steps = 0;
    Routine Many(int count) {
        for (int i = 0; i < count; ++i) {
            co_await Step();
        }
        co_await NextFrame();
        co_await Deep(count);
    }
    Routine Step() {
        ++steps;
        co_return;
    }
    Routine Deep(int depth) {
        ++steps;
        if (depth > 0) {
            co_await Deep(depth - 1);
        }
    }
};

TEST_F(RoutineTest, LongChainsOfRoutinesThatDoNotWaitRunInOnePass) {
    auto& chain = engine->Root().CreateChild("C").Add<Chain>();
    constexpr int kCount = 200000;
    chain.StartRoutine(chain.Many(kCount));
    EXPECT_EQ(chain.steps, kCount); // one after another, all before the first wait
    Ticks(1);
    EXPECT_EQ(chain.steps, 2 * kCount + 1); // nested, the deepest first
    EXPECT_EQ(engine->scheduler.Count(), 0u);
}

// A routine whose step loads a template that turns out bad, at once or inside a nested routine.
class LateLoader : public Component {
  public:
    std::vector<std::string> log;
    Routine Outer(bool nested) {
        log.push_back("begin");
        co_await NextFrame();
        if (nested) {
            co_await Inner();
        } else {
            GetEngine().resources.Template("Game/Bad");
        }
        log.push_back("never");
    }
    Routine Inner() {
        co_await Seconds(0.05f);
        GetEngine().resources.Template("Game/Bad");
        log.push_back("never inner");
    }
};

TEST_F(RoutineTest, BadDataMetInARoutineQuitsWithItsMessageAndEndsThatRoutineOnly) {
    Write("Game/Bad.json", R"({"name": "Bad", "scale": "big"})");
    for (bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "in a nested routine" : "in the routine itself");
        // The reset has to come first: the assignment below would otherwise build the new engine
        // before destroying the old one.
        engine.reset(); // one engine at a time
        engine = std::make_unique<Engine>(Engine::Options{.resources = dir}, log);
        auto& loader = engine->Root().CreateChild("L").Add<LateLoader>();
        auto& steady = engine->Root().CreateChild("S").Add<Sequencer>();
        loader.StartRoutine(loader.Outer(nested));
        steady.StartRoutine(steady.Steps());
        // Long enough for both: the nested load fails at tick 4 (1 + 3), and Steps needs all 10
        // ticks to reach "end".
        Ticks(10);
        EXPECT_EQ(loader.log, std::vector<std::string>{"begin"});
        EXPECT_EQ(engine->DataErrorText(),
                  (dir / "Game/Bad.json").string() + ": /scale: expected an array of 2 numbers");
        EXPECT_TRUE(engine->QuitRequested());
        EXPECT_EQ(engine->ExitStatus(), 2);
        EXPECT_EQ(steady.log.back(), "end");      // other routines run on till the application stops
        EXPECT_EQ(engine->scheduler.Count(), 0u); // the failed one is gone, frames and all
    }
}

TEST_F(RoutineTest, RoutinesStopOnDeactivationRemovalAndStopAll) {
    Node& a = engine->Root().CreateChild("A");
    auto& s1 = a.Add<Sequencer>();
    s1.StartRoutine(s1.Steps());
    a.SetActive(false);
    // Twice the 10 ticks Steps needs, so a routine that was still alive would have logged more.
    Ticks(20);
    EXPECT_EQ(s1.log, std::vector<std::string>{"begin"});

    Node& b = engine->Root().CreateChild("B");
    auto& s2 = b.Add<Sequencer>();
    s2.StartRoutine(s2.Steps());
    s2.CallLater(0.05f, "Mark");
    // This ends Steps but not the delayed call made just before it, so "mark" still arrives.
    s2.StopAllRoutines();
    Ticks(20);
    EXPECT_EQ(s2.log, (std::vector<std::string>{"begin", "mark"}));

    Node& c = engine->Root().CreateChild("C");
    auto& s3 = c.Add<Sequencer>();
    s3.StartRoutine(s3.Steps());
    s3.CallLater(0.05f, "Mark");
    // From here on the checks go through the engine, not through s3, whose node has been removed.
    c.Remove();
    Ticks(20);
    EXPECT_EQ(engine->Root().Child("C"), nullptr);
    EXPECT_EQ(engine->scheduler.Count(), 0u);
}

} // namespace
} // namespace platform::test
