#include "run/PlayerController.h"
#include "menus/SettingsMenu.h"
#include "run/Pause.h"
#include "run/SpawnTraffic.h"
#include "tests/run/RoadFixture.h"

#include "platform/animation/Animation.h"
#include "platform/engine/SwipeEmulator.h"
#include "platform/sdl/MouseTouch.h"
#include "platform/services/Vibrator.h"
#include "platform/ui/Image.h"
#include "platform/ui/ParticleEffect.h"

#include <gtest/gtest.h>

namespace velmora::test {
namespace {

using platform::TouchPhase;
using platform::Vec2;

constexpr Vec2 kCentre{540.0f, 960.0f}; // pixels; the screen is 1920 high, so swipes need more than 19

using PlayerControllerTest = RoadFixture;

// The clip player on the vehicle's root node, which holds Jump; the body, the shadow and the winds
// have their own. The result is dereferenced unchecked, so the vehicle must have one.
platform::Animation& OwnAnimation(PlayerController& pc) {
    return *pc.GetNode().Get<platform::Animation>();
}

TEST_F(PlayerControllerTest, SwipeDecisionTable) {
    // One swipe by `delta` pixels from `fromLane`, with the lane it must end in and whether it
    // must start a jump.
    struct Case {
        const char* what;
        Vec2 delta;
        int fromLane;
        int lane;
        bool jumps;
    };
    // The rows sit on both sides of each limit. 19 pixels is still a tap and 20 is a swipe; equal
    // distances count as horizontal, while (-25, -26) is vertical by one pixel and so goes down a
    // lane.
    const Case cases[] = {
        {"a tap", {0, 0}, 1, 1, false},
        {"exactly the drag distance both ways is a tap", {19, 19}, 1, 1, false},
        {"exactly the drag distance down-left is a tap", {-19, -19}, 1, 1, false},
        {"one pixel more upwards switches up", {0, 20}, 1, 0, false},
        {"one pixel more downwards switches down", {0, -20}, 1, 2, false},
        {"one pixel more to the right jumps", {20, 0}, 1, 1, true},
        {"a leftward swipe does nothing", {-20, 0}, 1, 1, false},
        {"a diagonal is horizontal: rightward jumps", {30, 30}, 1, 1, true},
        {"a diagonal is horizontal: leftward does nothing", {-30, 30}, 1, 1, false},
        {"mostly vertical goes by dy", {-25, -26}, 1, 2, false},
        {"no lane above lane 0", {0, 40}, 0, 0, false},
        {"no lane below lane 2", {0, -40}, 2, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Relaunch();
        Start();
        PlayerController& pc = Drive();
        // The vehicle starts in lane 1, so the case's lane is reached by real swipes: one up for
        // lane 0, one down for lane 2, none for lane 1. The 0.2 s wait lets the switch finish,
        // since touches during it are ignored.
        for (int lane = 1; lane != c.fromLane; lane += c.fromLane < lane ? -1 : 1) {
            Swipe(kCentre, {kCentre.x, kCentre.y + (c.fromLane < lane ? 100.0f : -100.0f)});
            Run(0.2f);
        }
        ASSERT_EQ(PlayerController::roadLane, c.fromLane);
        // Taken once the vehicle has settled in its starting lane, so that the check below
        // measures the tested swipe alone.
        float y = pc.GetNode().localPosition.y;

        Swipe(kCentre, {kCentre.x + c.delta.x, kCentre.y + c.delta.y});
        // Read before the wait, while a jump that has just begun is still playing.
        EXPECT_EQ(OwnAnimation(pc).IsPlaying("Jump"), c.jumps);
        Run(0.2f);
        EXPECT_EQ(PlayerController::roadLane, c.lane);
        // Lanes are 45 units apart, and their numbers grow downwards while y grows upwards. From
        // lane 1 to lane 0 gives y + 45, from lane 1 to lane 2 gives y - 45, and an unchanged lane
        // gives y.
        EXPECT_FLOAT_EQ(pc.GetNode().localPosition.y, y + 45.0f * static_cast<float>(c.fromLane - c.lane));
    }
}

// The desktop's mouse hands the game one phase a tick, so a flick made inside one frame (press, move and
// release before the next tick, as a fast hand or a touchpad makes it) is a swipe like any other.
TEST_F(PlayerControllerTest, AMouseFlickWithinOneFrameIsASwipe) {
    // A flick from the centre to `release`, and the lane it must lead to from lane 1.
    struct Case {
        const char* what;
        Vec2 release; // pressed at the centre
        int lane;
    };
    const Case cases[] = {
        {"up", {kCentre.x, kCentre.y + 100.0f}, 0},
        {"down", {kCentre.x, kCentre.y - 100.0f}, 2},
        {"a tap", kCentre, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Relaunch();
        Start();
        Drive();
        platform::MouseTouch mouse;
        mouse.Press(kCentre);
        // A motion halfway along the path; for the tap it is the centre again, so nothing moves.
        mouse.Move({(kCentre.x + c.release.x) / 2, (kCentre.y + c.release.y) / 2});
        mouse.Move(c.release); // the last motion comes where the button goes up
        mouse.Release(c.release);
        // Press, two motions and release all happened before the first tick. At one phase a tick,
        // four ticks are enough to hand over each of them.
        for (int tick = 0; tick < 4; ++tick) {
            // The list keeps what was put in it, so the phase of the tick before has to go, or the
            // game would read it twice.
            engine->input.touches.clear();
            if (auto touch = mouse.Next()) {
                engine->input.touches.push_back(*touch);
            }
            Tick();
        }
        // Without this the last phase handed over would be seen again on each tick of the wait
        // below.
        engine->input.touches.clear();
        Run(0.2f);
        EXPECT_EQ(PlayerController::roadLane, c.lane);
    }
}

TEST_F(PlayerControllerTest, LaneSwitchTakesATenthOfASecondAndASwipeMeanwhileRunsWhenItEnds) {
    Start();
    PlayerController& pc = Drive();
    platform::Node& node = pc.GetNode();
    EXPECT_EQ(node.SiblingIndex(), 2);

    Swipe(kCentre, {kCentre.x, kCentre.y + 100.0f});
    EXPECT_EQ(PlayerController::roadLane, 0); // at once, at the start of the movement
    // A whole swipe inside the switch (0.06 s of its 0.1 s) waits for its end, then switches back.
    Swipe(kCentre, {kCentre.x, kCentre.y - 100.0f});
    EXPECT_EQ(PlayerController::roadLane, 0);
    EXPECT_NEAR(node.localPosition.y, 27.0f, 0.01f);
    EXPECT_EQ(node.SiblingIndex(), 2); // redrawn among the lanes only once the switch is over
    Tick(3);
    EXPECT_EQ(PlayerController::roadLane, 1);
    EXPECT_GE(node.localPosition.y, 35.9f); // the second switch starts where the first ended
    EXPECT_LE(node.localPosition.y, 45.0f);
    EXPECT_EQ(node.SiblingIndex(), 1); // drawn in lane 0's place in between
    Run(0.2f);
    EXPECT_FLOAT_EQ(node.localPosition.y, 0.0f);

    // A touch that begins inside a switch is measured from its own start, not from the last touch's:
    // this one is a tap where it began, so it does nothing.
    Swipe(kCentre, {kCentre.x, kCentre.y - 100.0f});
    Touch(TouchPhase::Began, {kCentre.x, kCentre.y - 100.0f});
    Run(0.2f);
    Touch(TouchPhase::Ended, {kCentre.x, kCentre.y - 100.0f});
    Run(0.2f);
    EXPECT_EQ(PlayerController::roadLane, 2);
    Swipe(kCentre, {kCentre.x, kCentre.y + 100.0f});
    Run(0.2f);
    ASSERT_EQ(PlayerController::roadLane, 1);

    // Two fingers are ignored.
    engine->input.touches = {{0, TouchPhase::Began, kCentre}, {1, TouchPhase::Began, kCentre}};
    Tick();
    engine->input.touches = {{0, TouchPhase::Ended, {kCentre.x, kCentre.y - 100.0f}},
                             {1, TouchPhase::Moved, kCentre}};
    Tick();
    engine->input.touches.clear();
    Run(0.2f);
    ASSERT_EQ(PlayerController::roadLane, 1);

    // Three swipes up from the start lane end in lane 0 after the first.
    for (int i = 0; i < 3; ++i) {
        Swipe(kCentre, {kCentre.x, kCentre.y + 100.0f});
        Run(0.2f);
    }
    EXPECT_EQ(PlayerController::roadLane, 0);
    EXPECT_FLOAT_EQ(node.localPosition.y, 45.0f);
}

TEST_F(PlayerControllerTest, ControlsAreOffUntilEnabledAndAShowcaseCopyStaysInert) {
    // A parent outside the traffic. The same template is placed here and in the traffic below, so
    // the parent alone makes the difference between a showcase copy and a driving vehicle.
    platform::Node& showcase = Root().CreateChild("Showcase");
    Start();
    platform::Node& shown =
        platform::Instantiate(engine->resources.Template("Game/Prefab/Player/Test"), showcase);
    Tick();
    EXPECT_FALSE(shown.Get<PlayerController>()->IsEnabled());
    EXPECT_FALSE(shown.Get<platform::Animation>()->IsEnabled());
    // The copy must not claim the static pointer, or the run's static calls would act on it.
    EXPECT_EQ(PlayerController::playerController, nullptr);

    platform::Node& driving =
        platform::Instantiate(engine->resources.Template("Game/Prefab/Player/Test"), *traffic);
    Tick();
    ASSERT_EQ(PlayerController::playerController, driving.Get<PlayerController>());
    EXPECT_FLOAT_EQ(PlayerController::staticSpeed, 10.0f); // the base speed, already in the menu
    // The same swipe is made before and after EnableControls: first the lane stays 1, then it
    // becomes 0.
    Swipe(kCentre, {kCentre.x, kCentre.y + 100.0f});
    Run(0.2f);
    EXPECT_EQ(PlayerController::roadLane, 1);
    PlayerController::EnableControls();
    Swipe(kCentre, {kCentre.x, kCentre.y + 100.0f});
    Run(0.2f);
    EXPECT_EQ(PlayerController::roadLane, 0);
}

// A vehicle built part by part, leaving out the one named `without`: "Animation" (its own), "Square-Shadow",
// "Winds", "Fumes", "Body", "Body image", "Body animation" or "Smokes".
std::unique_ptr<platform::Node> VehicleWithout(const std::string& without) {
    // The result belongs to the caller until it is added to a parent. A `without` that matches no
    // part gives a whole vehicle.
    auto vehicle = std::make_unique<platform::Node>("Car");
    vehicle->tag = "Player";
    vehicle->Add<PlayerController>();
    if (without != "Animation") {
        vehicle->Add<platform::Animation>().clips = {"Animations/Jump", "Animations/DriveOut"};
    }
    // The node is renamed rather than dropped, so the Animation exists but the lookup by name
    // fails. The same goes for Body below.
    platform::Node& shadow = vehicle->CreateChild(without == "Square-Shadow" ? "Shadow" : "Square-Shadow");
    shadow.Add<platform::Animation>().clips = {"Animations/ShadowJump"};
    // Here the node stays and only its Animation is left out, which must give a different message
    // from a missing node.
    platform::Node& winds = vehicle->CreateChild("Winds");
    if (without != "Winds") {
        winds.Add<platform::Animation>().clips = {"Animations/Winds"};
    }
    platform::Node& parts = vehicle->CreateChild("Vehicle");
    platform::Node& body = parts.CreateChild(without == "Body" ? "Chassis" : "Body");
    if (without != "Body image") {
        body.Add<platform::Image>();
    }
    if (without != "Body animation") {
        body.Add<platform::Animation>().clips = {"Animations/Idle"};
    }
    if (without != "Smokes") {
        parts.CreateChild("Smokes").SetActive(false);
    }
    if (without != "Fumes") {
        parts.CreateChild("Fumes").Add<platform::ParticleEffect>().playOnEnable = false;
    }
    return vehicle;
}

// A vehicle missing a part says which and stays off: it never becomes the driving one, so the run's
// calls find no vehicle and the rest of the game runs on.
TEST_F(PlayerControllerTest, AVehicleMissingAPartLogsItAndStaysOff) {
    const std::string off = "PlayerController on Traffic/Car is switched off: ";
    // The part left out and the one error expected for it.
    struct Case {
        const char* without;
        std::string error; // empty: it drives
    };
    const Case cases[] = {
        {"nothing", ""},
        {"Animation", off + "no Animation on Traffic/Car"},
        {"Square-Shadow", off + "no node Traffic/Car/Square-Shadow for its Animation"},
        {"Winds", off + "no Animation on Traffic/Car/Winds"},
        {"Fumes", off + "no node Traffic/Car/Vehicle/Fumes for its ParticleEffect"},
        {"Body", off + "no node Traffic/Car/Vehicle/Body for its Image"},
        {"Body image", off + "no Image on Traffic/Car/Vehicle/Body"},
        {"Body animation", off + "no Animation on Traffic/Car/Vehicle/Body"},
        {"Smokes", off + "no node Traffic/Car/Vehicle/Smokes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.without);
        Relaunch();
        Start();
        // The traffic takes ownership of the vehicle; the reference stays usable until the node is
        // removed.
        platform::Node& car = traffic->AddChild(VehicleWithout(c.without));
        Tick(); // its first activation
        auto* pc = car.Get<PlayerController>();
        // All errors are gathered and compared as a whole list, so a second message, or one about
        // another part, fails the case too.
        std::vector<std::string> errors;
        for (const auto& line : log.lines) {
            if (line.level == platform::LogLevel::Error) {
                errors.push_back(line.message);
            }
        }
        EXPECT_EQ(errors, c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
        EXPECT_EQ(pc->IsEnabled(), c.error.empty());
        EXPECT_EQ(PlayerController::playerController, c.error.empty() ? pc : nullptr);

        // What the run does with the vehicle: none of it reaches one that is off.
        PlayerController::EnableControls();
        Swipe(kCentre, {kCentre.x, kCentre.y + 100.0f});
        Run(0.2f);
        // The whole vehicle goes up from lane 1 to lane 0; with a vehicle that is off, the lane
        // keeps its starting value.
        EXPECT_EQ(PlayerController::roadLane, c.error.empty() ? 0 : 1);
        PlayerController::BoostSpeed(10.0f);
        Run(1.0f);
        PlayerController::StopSpeed();
        pc->ResetSpeed();
        PlayerController::Crash();
        EXPECT_EQ(pc->HasCrashed(), c.error.empty());
        pc->DriveOut(); // the driving one is removed at the clip's end
        Run(1.0f);
    }
}

TEST_F(PlayerControllerTest, JumpFlagFollowsTheClipEventsAndBlocksASecondJump) {
    Start();
    PlayerController& pc = Drive();
    platform::Animation& anim = OwnAnimation(pc);
    float length = anim.ClipLength("Jump");
    // The checks made 0.1 s into the jump need a clip that is still running by then.
    ASSERT_GT(length, 0.2f);

    Swipe(kCentre, {kCentre.x + 100.0f, kCentre.y});
    Run(0.1f);
    EXPECT_TRUE(PlayerController::isJumping);
    Swipe(kCentre, {kCentre.x + 100.0f, kCentre.y}); // in the air: nothing
    EXPECT_TRUE(anim.IsPlaying("Jump"));
    Swipe(kCentre, {kCentre.x, kCentre.y - 100.0f}); // lane switches still work
    // 0.1 s of the jump has already passed, so a full clip length more is sure to take it past its
    // end.
    Run(length);
    EXPECT_FALSE(PlayerController::isJumping);
    EXPECT_EQ(PlayerController::roadLane, 2);
}

// "Change lane, then jump" made as fast as fingers go: the jump swipes land inside the lane switches.
TEST_F(PlayerControllerTest, QuickSwipesAreNeverDropped) {
    Start();
    PlayerController& pc = Drive();
    platform::Animation& anim = OwnAnimation(pc);
    const Vec2 up{kCentre.x, kCentre.y + 100.0f};
    const Vec2 down{kCentre.x, kCentre.y - 100.0f};
    const Vec2 right{kCentre.x + 100.0f, kCentre.y};
    int jumps = 0;
    auto jump = [&] {
        Swipe(kCentre, right);
        jumps += anim.IsPlaying("Jump") && anim.ClipTime("Jump") < 0.1f ? 1 : 0;
    };
    Swipe(kCentre, up);
    jump();
    Run(anim.ClipLength("Jump"));
    EXPECT_EQ(PlayerController::roadLane, 0);
    Swipe(kCentre, down);
    jump();
    Run(anim.ClipLength("Jump"));
    jump();
    Run(anim.ClipLength("Jump"));
    EXPECT_EQ(jumps, 3);
    EXPECT_EQ(PlayerController::roadLane, 1);
}

// The desktop's arrow keys are emulated swipes of three ticks each: two quick presses move two lanes.
TEST_F(PlayerControllerTest, TwoQuickKeyPressesMoveTwoLanes) {
    Start();
    PlayerController& pc = Drive();
    Swipe(kCentre, {kCentre.x, kCentre.y + 100.0f});
    Run(0.2f);
    ASSERT_EQ(PlayerController::roadLane, 0);
    platform::SwipeEmulator keys;
    keys.Queue(platform::SwipeDirection::Down);
    keys.Queue(platform::SwipeDirection::Down);
    for (int tick = 0; tick < 30; ++tick) {
        engine->input.touches.clear();
        if (auto touch = keys.Next(1080, 1920)) {
            engine->input.touches.push_back(*touch);
        }
        Tick();
    }
    engine->input.touches.clear();
    EXPECT_EQ(PlayerController::roadLane, 2);
    EXPECT_FLOAT_EQ(pc.GetNode().localPosition.y, -45.0f);
}

TEST_F(PlayerControllerTest, BoostRaisesHoldsAndLowersTheSpeed) {
    Start();
    PlayerController& pc = Drive();
    auto* fumes = pc.GetNode().Find("Vehicle/Fumes")->Get<platform::ParticleEffect>();

    PlayerController::BoostSpeed(10.0f);
    EXPECT_TRUE(PlayerController::boost);
    EXPECT_TRUE(fumes->IsPlaying());
    // The boost adds 1 per tick: from 10 to 15 after five ticks and to 20 after ten, which is 0.2
    // s.
    Tick(5); // one step of the climb per tick
    EXPECT_FLOAT_EQ(PlayerController::staticSpeed, 15.0f);
    Tick(5);
    EXPECT_FLOAT_EQ(PlayerController::staticSpeed, 20.0f);
    // This is 3.1 s after the start, still in the hold; 0.2 s later the fumes are off and the
    // speed is falling.
    Run(2.9f);
    EXPECT_FLOAT_EQ(PlayerController::staticSpeed, 20.0f);
    EXPECT_TRUE(fumes->IsPlaying());
    Run(0.2f);
    EXPECT_FALSE(fumes->IsPlaying());
    EXPECT_LT(PlayerController::staticSpeed, 20.0f);
    Run(0.6f);
    EXPECT_FLOAT_EQ(PlayerController::staticSpeed, 10.0f);
    EXPECT_TRUE(PlayerController::boost); // knocking away stays possible for another half second
    Run(0.5f);
    EXPECT_FALSE(PlayerController::boost);
}

TEST_F(PlayerControllerTest, OverlappingBoostsEachRemoveTheirOwnAmountAndKeepTheBoostUntilTheLastEnds) {
    Start();
    PlayerController& pc = Drive();
    auto* fumes = pc.GetNode().Find("Vehicle/Fumes")->Get<platform::ParticleEffect>();

    PlayerController::BoostSpeed(10.0f);
    Run(2.0f);
    PlayerController::BoostSpeed(10.0f);
    Run(0.4f);
    // The base of 10 plus two boosts of 10 each.
    EXPECT_FLOAT_EQ(PlayerController::staticSpeed, 30.0f);
    SpawnTraffic::increaseSpeed += 0.1f; // a wave passed meanwhile
    // The live speed and the earned increase rise together. Each boost must take off its own 10
    // rather than put back a speed it remembered, or this 0.1 would be lost: 30.1 falls to 20.1,
    // then to 10.1.
    PlayerController::staticSpeed += 0.1f;
    Run(1.9f); // t = 4.3: the first boost is over
    EXPECT_NEAR(PlayerController::staticSpeed, 20.1f, 1e-4f);
    EXPECT_TRUE(PlayerController::boost);
    EXPECT_TRUE(fumes->IsPlaying());
    Run(1.5f); // t = 5.8
    EXPECT_NEAR(PlayerController::staticSpeed, 10.1f, 1e-4f);
    EXPECT_FALSE(fumes->IsPlaying());
    EXPECT_TRUE(PlayerController::boost);
    Run(0.6f);
    EXPECT_FALSE(PlayerController::boost);
}

TEST_F(PlayerControllerTest, PauseStopsEverythingAndResumeRestoresTheEarnedSpeedWithoutTheBoost) {
    Start();
    PlayerController& pc = Drive();
    SpawnTraffic::increaseSpeed = 0.3f;
    PlayerController::BoostSpeed(10.0f);
    // The pause falls in the boost's hold, while its lowering is still to come.
    Run(1.0f);

    PlayerController::StopSpeed();
    EXPECT_FLOAT_EQ(PlayerController::staticSpeed, 0.0f);
    EXPECT_FLOAT_EQ(PlayerController::staticSwitchSpeed, 0.0f);
    EXPECT_FALSE(PlayerController::boost);
    EXPECT_TRUE(PlayerController::stopPlayer);
    EXPECT_FALSE(OwnAnimation(pc).IsEnabled());
    Swipe(kCentre, {kCentre.x, kCentre.y + 100.0f});
    Run(5.0f); // the cancelled boost removes nothing later
    EXPECT_FLOAT_EQ(PlayerController::staticSpeed, 0.0f);
    EXPECT_EQ(PlayerController::roadLane, 1);

    pc.ResetSpeed();
    // The base of 10 plus the earned 0.3, without the boost's 10.
    EXPECT_FLOAT_EQ(PlayerController::staticSpeed, 10.3f);
    EXPECT_FLOAT_EQ(PlayerController::staticSwitchSpeed, 10.0f);
    EXPECT_FALSE(PlayerController::stopPlayer);
    EXPECT_TRUE(OwnAnimation(pc).IsEnabled());
    EXPECT_FALSE(PlayerController::boost);
    // Longer than a whole boost lasts, so a step of it that survived the pause would show in the
    // speed.
    Run(5.0f);
    EXPECT_FLOAT_EQ(PlayerController::staticSpeed, 10.3f);
}

// Counts the calls, so a test can tell one vibration from none or several.
class CountingVibrator : public platform::Vibrator {
  public:
    int count = 0;
    void Vibrate() override { ++count; }
};

TEST_F(PlayerControllerTest, CrashShowsTheWreckStopsTheRoadAndStaysStoppedUntilTheReload) {
    // Each pass has its own counter starting at 0, so the crash must bring it to exactly 1 with
    // the setting on and leave it at 0 with it off.
    for (bool vibration : {false, true}) {
        Relaunch();
        CountingVibrator vibrator;
        engine->services.vibrator = &vibrator;
        SettingsMenu::isVibration = vibration;
        Start();
        PlayerController& pc = Drive();
        platform::Node& body = *pc.GetNode().Find("Vehicle/Body");

        PlayerController::Crash();
        EXPECT_FLOAT_EQ(PlayerController::staticSpeed, 0.0f);
        EXPECT_FLOAT_EQ(PlayerController::staticSwitchSpeed, 0.0f);
        EXPECT_TRUE(PlayerController::stopPlayer);
        EXPECT_EQ(body.Get<platform::Image>()->sprite, pc.crashed);
        EXPECT_TRUE(pc.GetNode().Find("Vehicle/Smokes")->ActiveSelf());
        EXPECT_FALSE(body.Get<platform::Animation>()->IsPlaying("Idle"));
        EXPECT_EQ(vibrator.count, vibration ? 1 : 0);

        Swipe(kCentre, {kCentre.x, kCentre.y + 100.0f});
        Run(0.2f);
        EXPECT_EQ(PlayerController::roadLane, 1);
        // A pause opened and closed over the wreck does not drive it on.
        PlayerController::StopSpeed();
        // On a vehicle that has not crashed, this call would bring back the speed and clear
        // stopPlayer.
        pc.ResetSpeed();
        EXPECT_TRUE(PlayerController::stopPlayer);
        EXPECT_FLOAT_EQ(PlayerController::staticSpeed, 0.0f);
    }
}

TEST_F(PlayerControllerTest, StartResetsTheRunStateAndDriveOutRemovesTheVehicle) {
    Start();
    // Each value differs from that of a fresh run, so the checks after Drive pass only if the
    // vehicle's start has reset it.
    PlayerController::roadLane = 2;
    PlayerController::boost = true;
    PlayerController::stopPlayer = true;
    PlayerController::isJumping = true;
    Pause::pauseGame = true;
    PlayerController& pc = Drive();
    EXPECT_EQ(PlayerController::roadLane, 1);
    EXPECT_FALSE(PlayerController::boost);
    EXPECT_FALSE(PlayerController::stopPlayer);
    EXPECT_FALSE(PlayerController::isJumping);
    EXPECT_FALSE(Pause::pauseGame);

    pc.GetNode().localPosition = {30.0f, 20.0f, 0.0f};
    // The position is compared in world space, so the vehicle must return to the origin from
    // wherever it was moved.
    PlayerController::ResetPosition();
    EXPECT_EQ(pc.GetNode().WorldPosition(), (platform::Vec3{0.0f, 0.0f, 0.0f}));

    Run(3.0f);
    EXPECT_TRUE(PlayerController::finishedDriveIn); // the drive-in clip's closing event
    pc.DriveOut();
    Run(3.0f);
    // The clip's end has removed the node, so `pc` must not be used from here on; only the static
    // calls remain.
    EXPECT_EQ(traffic->Child("Test"), nullptr);
    EXPECT_EQ(PlayerController::playerController, nullptr);
    PlayerController::StopSpeed(); // nothing to act on: no effect, no crash
    PlayerController::Crash();
}

} // namespace
} // namespace velmora::test
