#include "platform/ads/StandInAdNetworks.h"
#include "platform/engine/Engine.h"
#include "platform/routine/Routine.h"
#include "platform/services/FixedReachability.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Rect.h"
#include "tests/platform/Probe.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace platform::test {
namespace {

// Waits for the reward the way the game does: a routine checking a flag once a second.
class RewardWaiter : public Component {
  public:
    // Static, so the captureless reward handler can set it. It also outlives the component, which
    // is why the test puts it back to false before its second video.
    static inline bool rewarded = false;
    // Stays at -1 until the loop has seen the flag, so an unpaid waiter cannot be mistaken for one
    // paid at time 0.
    double paidAt = -1.0;
    Routine Wait() {
        while (!rewarded) {
            co_await Seconds(1.0f);
        }
        paidAt = GetEngine().Time();
    }
};

class AdOverlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine = std::make_unique<Engine>(Engine::Options{}, log);
        // The engine gets a plain pointer; the fixture owns the networks.
        engine->services.ads = &ads;
        ads.Attach(*engine);
    }
    void Run(double seconds) {
        // Adding 0.5 rounds to the nearest tick. Without it a product such as 57.9999 would be cut
        // to 57 and the timing checks below would be one tick early.
        const int ticks = static_cast<int>(seconds * 60.0 + 0.5);
        for (int i = 0; i < ticks; ++i) {
            engine->Tick(1.0f / 60.0f);
        }
    }
    // The path must exist, since the result of Find is dereferenced unchecked. ActiveInHierarchy
    // also takes the parents into account.
    bool Active(const std::string& path) { return engine->Overlay().Find(path)->ActiveInHierarchy(); }
    std::string Shown(const std::string& path) { return TextOf(*engine->Overlay().Find(path)).value_or(""); }
    // A finger pressing and releasing at the centre of the overlay's control at `path`; false when another
    // target takes the pointer there.
    bool Click(const std::string& path) {
        auto* button = engine->Overlay().Find(path)->Get<Button>();
        const Vec2 centre = button->GetRect()->WorldBox().Center();
        if (EventSystem::HitTest(*engine, centre) != button) {
            return false;
        }
        button->PointerPressed(centre);
        button->PointerReleased(centre, true);
        return true;
    }

    // Declaration order matters: ads uses network and lines, so both come before it, and engine
    // comes last so that it is destroyed first, while the log and the networks it points at still
    // exist.
    FixedReachability network{true};
    std::vector<std::string> lines;
    StandInAdNetworks ads{network, [this](const std::string& line) { lines.push_back(line); }};
    MemoryLog log;
    std::unique_ptr<Engine> engine;
};

TEST_F(AdOverlayTest, OverlayNodesFollowTheAdsAcrossSceneLoads) {
    ASSERT_NE(engine->Overlay().Find("Ads"), nullptr);
    EXPECT_FALSE(Active("Ads/Banner"));
    EXPECT_FALSE(Active("Ads/Interstitial"));
    EXPECT_FALSE(Active("Ads/Video"));

    auto banner =
        engine->services.ads->AdMob().CreateBannerView("unit-b", AdSize::Banner, AdPosition::Bottom);
    banner->LoadAd(AdRequest{});
    Run(1.0);
    EXPECT_TRUE(Active("Ads/Banner"));
    // A y well below zero places the banner in the lower part of the overlay, as
    // AdPosition::Bottom asks.
    EXPECT_LT(engine->Overlay().Find("Ads/Banner")->WorldPosition().y, -100.0f);

    // The overlay is not part of the game scene, so the banner has to survive the change of scene.
    engine->StartScene(std::make_unique<Node>(""), "Next");
    Run(1.0 / 60.0);
    EXPECT_TRUE(Active("Ads/Banner"));
    banner->Destroy();
    Run(1.0 / 60.0);
    EXPECT_FALSE(Active("Ads/Banner"));

    auto interstitial = engine->services.ads->AdMob().CreateInterstitialAd("unit-i");
    interstitial->LoadAd(AdRequest{});
    Run(1.0);
    // A game button under the panel.
    Node& play = engine->Root().CreateChild("Play");
    play.Add<Rect>().SetSizeDelta({100.0f, 40.0f});
    auto& playButton = play.Add<Button>();
    // Taken before the panel is up, so the nullptr expected later can be put down to the panel and
    // not to a badly placed button.
    EXPECT_EQ(EventSystem::HitTest(*engine, {0.0f, 0.0f}), &playButton);

    interstitial->Show();
    Run(1.5);
    EXPECT_TRUE(Active("Ads/Interstitial"));
    EXPECT_EQ(Shown("Ads/Interstitial/Title"), "Test interstitial");
    // The panel stays for 5 seconds; after 1.5 of them 3.5 remain, and the countdown rounds up to
    // 4.
    EXPECT_EQ(Shown("Ads/Interstitial/Countdown"), "Closes in 4");
    EXPECT_EQ(EventSystem::HitTest(*engine, {0.0f, 0.0f}), nullptr); // the panel covers the game
    ASSERT_TRUE(Click("Ads/Interstitial/Close"));
    Run(1.0 / 60.0);
    EXPECT_FALSE(Active("Ads/Interstitial"));
    EXPECT_EQ(lines.back(), "AD admob interstitial closed");
    EXPECT_EQ(EventSystem::HitTest(*engine, {0.0f, 0.0f}), &playButton);
}

// The video starts at 1 s and lasts 5 s, so it ends at 6 s. The waiter starts at 1 s too and looks
// at the flag at 1, 2, 3, 4, 5 and 6 s. If the reward came after the routines of its tick, payment
// would slip to 7 s.
TEST_F(AdOverlayTest, RewardReachesAWaitingRoutineInTheTickTheVideoEnds) {
    RewardBasedVideoAd& video = engine->services.ads->AdMob().RewardBasedVideo();
    video.onAdRewarded.push_back([](RewardBasedVideoAd&, const Reward&) { RewardWaiter::rewarded = true; });
    video.LoadAd(AdRequest{}, "unit-v");
    Run(1.0);
    auto& waiter = engine->Root().CreateChild("Owner").Add<RewardWaiter>();
    video.Show();
    waiter.StartRoutine(waiter.Wait());
    Run(1.0 / 60.0);
    EXPECT_TRUE(Active("Ads/Video"));
    EXPECT_EQ(Shown("Ads/Video/Title"), "AdMob test video");
    EXPECT_EQ(Shown("Ads/Video/Countdown"), "Reward in 5");
    Run(4.0);
    EXPECT_EQ(Shown("Ads/Video/Countdown"), "Reward in 1");
    // After the show 1 + 240 ticks have run; these 58 make 299, one short of the 300 that fill 5
    // seconds.
    Run(1.0 - 1.0 / 60.0 - 1.0 / 60.0);
    EXPECT_FALSE(RewardWaiter::rewarded);
    Run(1.0 / 60.0);
    EXPECT_TRUE(RewardWaiter::rewarded);
    EXPECT_FALSE(Active("Ads/Video"));
    // Delivered before the routines of that tick: the check due at 6 s, when the video ends, pays.
    EXPECT_NEAR(waiter.paidAt, 6.0, 1e-4);

    // The skip control ends the video unpaid.
    RewardWaiter::rewarded = false;
    video.LoadAd(AdRequest{}, "unit-v");
    Run(1.0);
    video.Show();
    Run(2.0);
    ASSERT_TRUE(Click("Ads/Video/Skip"));
    // Together with the 2 seconds before the skip this passes the 5 second mark, so a reward still
    // pending from the skipped video would show up here.
    Run(5.0);
    EXPECT_FALSE(RewardWaiter::rewarded);
    EXPECT_FALSE(Active("Ads/Video"));
    EXPECT_EQ(lines.back(), "AD admob rewarded skipped");
}

} // namespace
} // namespace platform::test

namespace platform::test {
namespace {

TEST_F(AdOverlayTest, AFullScreenAdTakesTheGamesTouchesAndBackKey) {
    // Injects a touch and the back key, ticks, and looks at the input before EndTick. The result
    // is true if either one is still there, so a false result means that both were taken.
    auto touchAndTick = [this] {
        engine->input.touches = {{0, TouchPhase::Began, {640, 360}}};
        engine->input.backKeyDown = true;
        engine->Tick(1.0f / 60.0f);
        bool seen = !engine->input.touches.empty() || engine->input.backKeyDown;
        engine->input.EndTick();
        return seen;
    };
    EXPECT_TRUE(touchAndTick());
    RewardBasedVideoAd& video = engine->services.ads->AdMob().RewardBasedVideo();
    video.LoadAd(AdRequest{}, "unit-v");
    Run(1.0);
    video.Show();
    Run(1.0 / 60.0);
    EXPECT_FALSE(touchAndTick());
    // Longer than the 5 second video, so it has ended by itself and the game must get its input
    // back.
    Run(6.0);
    EXPECT_TRUE(touchAndTick());
}

} // namespace
} // namespace platform::test
