#include "tests/ads/AdsFixture.h"
#include "tests/progression/CanvasWithScreens.h"

namespace velmora::test {
namespace {

using AdMobTest = AdsFixture;

TEST_F(AdMobTest, BannerPacingCountsOnlineLoads) {
    struct Case {
        int delay;
        std::vector<bool> online;    // one entry per load
        std::vector<int> requestsAt; // the loads (from 1) that ask for a banner
    };
    // With delay 3 the first load asks and the next two online ones only count down, giving 1, 4,
    // 7. In the second case load 2 is offline, so the fourth online load is number 5.
    const Case cases[] = {
        {3, {true, true, true, true, true, true, true}, {1, 4, 7}},
        {3, {true, false, true, true, true}, {1, 5}}, // the offline load does not count
        {1, {true, true, true}, {1, 2, 3}},
        {0, {true, true, true}, {1, 2, 3}},
        {-1, {true, true, true}, {1}}, // negative: once, then never counted down
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("bannerDelay " + std::to_string(c.delay));
        // The countdowns live in the preferences; left over from the case before, they would shift
        // the first request of this one.
        prefs.DeleteAll();
        data->advertisements.bannerDelay = c.delay;
        // Both kinds of ad get the same delay, so one expected list serves for both.
        data->advertisements.interstitialsDelay = c.delay;
        std::vector<int> banners;
        std::vector<int> interstitials;
        for (size_t i = 0; i < c.online.size(); ++i) {
            SetOnline(c.online[i]);
            // Drops the lines of earlier loads, so that a count of 1 below belongs to this load.
            TakeLines();
            Load();
            if (Count("AD admob banner request unit/banner") == 1) {
                banners.push_back(static_cast<int>(i) + 1);
            }
            if (Count("AD admob interstitial request unit/interstitial") == 1) {
                interstitials.push_back(static_cast<int>(i) + 1);
            }
        }
        EXPECT_EQ(banners, c.requestsAt);
        EXPECT_EQ(interstitials, c.requestsAt);
    }
}

// The banner leaves the screen while a transition's curtain passes, and comes back after it.
TEST_F(AdMobTest, TheBannerStaysOffTheScreenDuringATransition) {
    Load([](platform::Node& root) { AddCanvasWithScreens(root, {"Animations/Screens/ToStart"}); });
    Run(1.5f);
    ASSERT_TRUE(ads.Display().banner);
    ScreenChanger::ToStartAnim();
    Tick(2);
    EXPECT_FALSE(ads.Display().banner);
    // Two ticks and 0.3 s make 0.34 s, still inside the 0.6 s clip; the next run reaches 0.84 s.
    Run(0.3f);
    EXPECT_FALSE(ads.Display().banner);
    Run(0.5f); // the clip (0.6 s) has ended
    EXPECT_TRUE(ads.Display().banner);
}

TEST_F(AdMobTest, SdkIsInitialisedOnceAndBannersAndHandlersDoNotPileUp) {
    for (int i = 0; i < 3; ++i) {
        Load();
        if (i > 0) {
            EXPECT_TRUE(ads.Display().banner); // the banner stays up through the reload: no blink
        }
        Run(1.5f);
    }
    // No lines were taken between the loads, so these counts cover all three.
    EXPECT_EQ(Count("AD admob initialize app~1"), 1);
    EXPECT_EQ(Count("AD admob banner request unit/banner"), 3);
    EXPECT_EQ(Count("AD admob banner destroy"), 0); // one banner, refreshed in place
    // A handler added again on each load would make this 3, and one video would then be rewarded
    // several times.
    EXPECT_EQ(ads.AdMob().RewardBasedVideo().onAdRewarded.size(), 1u);

    // A finished video logs once and sets the flag.
    data->general.orvexAdsActive = false;
    AdMob::ShowRewardedVideoAd();
    Run(6.0f);
    EXPECT_TRUE(AdMob::adIsFinished);
    int completed = 0;
    // This searches the game's own log; Count sees only the network's lines.
    for (const auto& line : log.lines) {
        completed += line.message == "<b>(AdMob)</b> Video has been completed. Rewarding player." ? 1 : 0;
    }
    EXPECT_EQ(completed, 1);

    AdMob::DestroyBanner();
    EXPECT_EQ(log.lines.back().message, "Ad banner was destroyed.");
}

TEST_F(AdMobTest, TheSdkIsInitialisedBeforeTheFirstRequestEvenWithoutABanner) {
    // A stored countdown of 2 means neither the banner nor the interstitial is due on this load,
    // which leaves the rewarded video as the first request.
    prefs.SetInt("bannerDelay", 2);
    prefs.SetInt("interstitialsDelay", 2);
    Load();
    const std::vector<std::string> expected{"AD admob initialize app~1",
                                            "AD admob rewarded request unit/video"};
    // Comparing the whole list checks the order too, and that nothing else was asked for.
    EXPECT_EQ(TakeLines(), expected);
    EXPECT_EQ(prefs.GetInt("bannerDelay"), 1);
}

TEST_F(AdMobTest, TestModeUsesThePublishedSampleIds) {
    // The fixture's own ids stay configured, so the matches below show that test mode takes
    // precedence over them.
    data->advertisements.testMode = true;
    Load();
    EXPECT_EQ(Count("AD admob initialize ca-app-pub-3940256099942544~3347511713"), 1);
    EXPECT_EQ(Count("AD admob banner request ca-app-pub-3940256099942544/6300978111"), 1);
    EXPECT_EQ(Count("AD admob interstitial request ca-app-pub-3940256099942544/1033173712"), 1);
    EXPECT_EQ(Count("AD admob rewarded request ca-app-pub-3940256099942544/5224354917"), 1);
}

TEST_F(AdMobTest, OfflineLoadRequestsNothingAndInterstitialShowsOnlyWhenLoadedAndOnline) {
    SetOnline(false);
    Load();
    Run(2.0f);
    EXPECT_TRUE(TakeLines().empty());
    // An offline load stores no countdown either, which is why it does not count towards the
    // pacing.
    EXPECT_EQ(prefs.All().size(), 0u);
    AdMob::ShowInterstitialAd(); // none loaded: nothing
    EXPECT_TRUE(TakeLines().empty());

    SetOnline(true);
    Load();
    AdMob::ShowInterstitialAd(); // requested, not loaded yet
    Run(1.5f);
    SetOnline(false);
    // The interstitial has loaded by now, but the game is offline. This call must not use it up,
    // since the one below still has to show it.
    AdMob::ShowInterstitialAd();
    SetOnline(true);
    TakeLines();
    AdMob::ShowInterstitialAd();
    Tick();
    EXPECT_EQ(Count("AD admob interstitial show"), 1);
}

} // namespace
} // namespace velmora::test
