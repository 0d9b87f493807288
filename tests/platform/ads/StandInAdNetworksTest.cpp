#include "platform/ads/StandInAdNetworks.h"
#include "platform/services/FixedReachability.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform::test {
namespace {

class StandInAdNetworksTest : public ::testing::Test {
  protected:
    StandInAdNetworksTest() {
        // The networks read the time through this function, so changing now is what makes loads
        // and shows come due.
        ads.SetClock([this] { return now; });
    }

    // Runs updates at 60 a second for that much game time, as the engine's ticks would.
    void Run(double seconds) {
        // Rounds to the nearest tick: 59.0 / 60.0 gives 59 ticks and 4.9 gives 294, whatever small
        // error the multiplication leaves.
        const int ticks = static_cast<int>(seconds * 60.0 + 0.5);
        for (int i = 0; i < ticks; ++i) {
            // The clock moves before the update, so the update sees the time at the end of its
            // tick. In the other order all that is due would come one tick late.
            now += 1.0 / 60.0;
            ads.Update();
        }
    }
    // Hands over the lines and leaves the list empty, so a comparison covers just what was logged
    // since the previous call.
    std::vector<std::string> TakeLines() { return std::exchange(lines, {}); }

    // The order of these members is needed: ads is built from network and a callback that fills
    // lines, and the two references at the end point into ads.
    double now = 0.0;
    FixedReachability network{true};
    std::vector<std::string> lines;
    StandInAdNetworks ads{network, [this](const std::string& line) { lines.push_back(line); }};
    AdMobNetwork& adMob = ads.AdMob();
    OrvexNetwork& orvex = ads.Orvex();
};

TEST_F(StandInAdNetworksTest, LoadsComeDueAfterOneSecondAndSucceedOnlyWhileOnline) {
    auto interstitial = adMob.CreateInterstitialAd("unit-i");
    interstitial->LoadAd(AdRequest{});
    // 59 ticks are one short of the second a load takes, and the single tick further down
    // completes it.
    Run(59.0 / 60.0);
    EXPECT_FALSE(interstitial->IsLoaded());
    EXPECT_EQ(TakeLines(), std::vector<std::string>{"AD admob interstitial request unit-i"});
    Run(1.0 / 60.0);
    EXPECT_TRUE(interstitial->IsLoaded());
    EXPECT_EQ(TakeLines(), std::vector<std::string>{"AD admob interstitial loaded"});

    // Offline when the load comes due: it fails, and the earlier ad is gone.
    network.Set(false);
    interstitial->LoadAd(AdRequest{});
    adMob.RewardBasedVideo().LoadAd(AdRequest{}, "unit-v");
    Run(2.0);
    EXPECT_FALSE(interstitial->IsLoaded());
    EXPECT_FALSE(adMob.RewardBasedVideo().IsLoaded());
    // Requests are logged at the call and failures when the loads come due, in the order the loads
    // were asked for.
    EXPECT_EQ(TakeLines(), (std::vector<std::string>{
                               "AD admob interstitial request unit-i", "AD admob rewarded request unit-v",
                               "AD admob interstitial loadfailed", "AD admob rewarded loadfailed"}));

    // Reachability counts when the load comes due, not when it is asked for.
    adMob.RewardBasedVideo().LoadAd(AdRequest{}, "unit-v");
    // The request above was made offline, yet it succeeds because the network is back before the
    // second is over.
    network.Set(true);
    Run(1.0);
    EXPECT_TRUE(adMob.RewardBasedVideo().IsLoaded());
    // The opposite case: asked for online with a video already loaded, then offline at half a
    // second. The load fails and the earlier video is lost with it.
    adMob.RewardBasedVideo().LoadAd(AdRequest{}, "unit-v");
    Run(0.5);
    network.Set(false);
    Run(0.5);
    EXPECT_FALSE(adMob.RewardBasedVideo().IsLoaded());
}

TEST_F(StandInAdNetworksTest, BannerAppearsOnceLoadedUntilHiddenOrDestroyedAndADroppedOneStays) {
    adMob.Initialize("app-1");
    auto banner = adMob.CreateBannerView("unit-b", AdSize::Banner, AdPosition::Bottom);
    EXPECT_FALSE(ads.Display().banner);
    banner->LoadAd(AdRequest{});
    Run(0.5);
    EXPECT_FALSE(ads.Display().banner);
    Run(0.5);
    EXPECT_TRUE(ads.Display().banner);
    banner->Hide();
    // Hiding acts at once, with no update in between.
    EXPECT_FALSE(ads.Display().banner);
    banner->LoadAd(AdRequest{}); // a hidden banner stays hidden: there is no show call
    Run(1.0);
    EXPECT_FALSE(ads.Display().banner);
    EXPECT_EQ(TakeLines(),
              (std::vector<std::string>{"AD admob initialize app-1", "AD admob banner request unit-b",
                                        "AD admob banner loaded", "AD admob banner hide",
                                        "AD admob banner request unit-b", "AD admob banner loaded"}));

    // A banner replaced without being destroyed stays on screen; destroying the newer one leaves it.
    auto first = adMob.CreateBannerView("unit-b", AdSize::Banner, AdPosition::Bottom);
    first->LoadAd(AdRequest{});
    Run(1.0);
    auto second = adMob.CreateBannerView("unit-b", AdSize::Banner, AdPosition::Bottom);
    second->LoadAd(AdRequest{});
    // Drops the handle without calling Destroy, which is what leaves the first banner on screen
    // for the rest of the test.
    first.reset();
    Run(1.0);
    second->Destroy();
    // Hide on a destroyed view must do nothing; in particular it must not take down the banner
    // left behind by first.
    second->Hide();
    EXPECT_TRUE(ads.Display().banner);

    auto last = adMob.CreateBannerView("unit-b", AdSize::Banner, AdPosition::Bottom);
    last->LoadAd(AdRequest{});
    last->Destroy(); // before its load comes due
    // Throws away the request line, so the empty list expected below proves that the destroyed
    // banner's pending load never reports a result.
    TakeLines();
    Run(2.0);
    EXPECT_EQ(TakeLines(), std::vector<std::string>{});
}

TEST_F(StandInAdNetworksTest, InterstitialShowsOncePerLoadUntilClosedOrItsTimeRunsOut) {
    auto interstitial = adMob.CreateInterstitialAd("unit-i");
    // Showing before any load puts up no panel and logs "show notloaded".
    interstitial->Show();
    EXPECT_EQ(ads.Display().screen, AdScreen::None);
    interstitial->LoadAd(AdRequest{});
    Run(1.0);
    interstitial->Show();
    // Show uses up the load at once and not when the panel closes, so a second Show has nothing to
    // present.
    EXPECT_FALSE(interstitial->IsLoaded());
    EXPECT_EQ(ads.Display(), (AdDisplay{false, AdScreen::Interstitial, "admob", 5}));
    Run(2.5);
    // 2.5 seconds of the 5 are left, rounded up to 3.
    EXPECT_EQ(ads.Display().countdown, 3);
    interstitial->Show(); // used up
    ads.Close();
    EXPECT_EQ(ads.Display().screen, AdScreen::Interstitial); // the close takes effect at the update
    Run(1.0 / 60.0);
    EXPECT_EQ(ads.Display().screen, AdScreen::None);
    EXPECT_EQ(TakeLines(), (std::vector<std::string>{
                               "AD admob interstitial show notloaded", "AD admob interstitial request unit-i",
                               "AD admob interstitial loaded", "AD admob interstitial show",
                               "AD admob interstitial show notloaded", "AD admob interstitial closed"}));

    // Left alone it closes after five seconds; a dropped interstitial's panel still closes.
    interstitial->LoadAd(AdRequest{});
    Run(1.0);
    interstitial->Show();
    // The panel belongs to the networks and not to this handle, so it has to go on counting after
    // the handle is gone.
    interstitial.reset();
    // 294 ticks, and the 6 that follow make 300, the full 5 seconds.
    Run(4.9);
    EXPECT_EQ(ads.Display().screen, AdScreen::Interstitial);
    Run(0.1);
    EXPECT_EQ(ads.Display().screen, AdScreen::None);
    EXPECT_EQ(TakeLines().back(), "AD admob interstitial closed");
}

// One way for a rewarded video to end. The outcome is set in advance, but pressSkip overrides it:
// a video set to finish that is skipped after 2 seconds pays nothing. The rewards field counts
// handler calls, so one finished video gives 2 with the two handlers attached.
struct VideoCase {
    ShowResult outcome;
    bool pressSkip;
    double shownFor; // seconds on screen; 0: never shown
    std::string resultLine;
    int rewards;
};

TEST_F(StandInAdNetworksTest, RewardedVideoPaysEveryHandlerOnlyWhenItFinishes) {
    int rewards = 0;
    RewardBasedVideoAd& video = adMob.RewardBasedVideo();
    // The network has a single rewarded video object, so handlers attached once stay attached for
    // all the cases below.
    EXPECT_EQ(&video, &ads.AdMob().RewardBasedVideo());
    // Attached twice, as a game that attaches at every load does: it runs twice.
    for (int i = 0; i < 2; ++i) {
        video.onAdRewarded.push_back([&rewards](RewardBasedVideoAd&, const Reward& reward) {
            EXPECT_EQ(reward.amount, 10.0);
            ++rewards;
        });
    }
    const std::vector<VideoCase> cases{
        {ShowResult::Finished, false, 5.0, "AD admob rewarded reward", 2},
        {ShowResult::Skipped, false, 1.0, "AD admob rewarded skipped", 0},
        {ShowResult::Failed, false, 0.0, "AD admob rewarded failed", 0},
        {ShowResult::Finished, true, 2.0, "AD admob rewarded skipped", 0},
    };
    for (const VideoCase& c : cases) {
        SCOPED_TRACE(std::string(ShowResultName(c.outcome)) + (c.pressSkip ? " + skip" : ""));
        rewards = 0;
        ads.SetVideoOutcome(c.outcome);
        video.LoadAd(AdRequest{}, "unit-v");
        Run(1.0);
        // Drops the lines of the first load; the expected list starts at the show.
        TakeLines();
        video.Show();
        // The next video loads while this one plays.
        video.LoadAd(AdRequest{}, "unit-v");
        // Show has used up the first load and the new one has just been requested, so nothing is
        // ready yet.
        EXPECT_FALSE(video.IsLoaded());
        if (c.shownFor == 0.0) {
            EXPECT_EQ(ads.Display().screen, AdScreen::None);
        } else {
            EXPECT_EQ(ads.Display(), (AdDisplay{false, AdScreen::Video, "admob", 5}));
        }
        if (c.pressSkip) {
            Run(c.shownFor);
            ads.Skip();
        } else if (c.shownFor > 0.0) {
            // Stops one tick before the end, 299 ticks for a 5 second video, to show that neither
            // the close nor the reward comes early. The shared tick below is the one that ends it.
            Run(c.shownFor - 1.0 / 60.0);
            EXPECT_EQ(ads.Display().screen, AdScreen::Video);
            EXPECT_EQ(rewards, 0);
        }
        // In the skip case this update carries out the skip, and in the failed case, where nothing
        // was shown, it delivers the failure.
        Run(1.0 / 60.0);
        EXPECT_EQ(ads.Display().screen, AdScreen::None);
        EXPECT_EQ(rewards, c.rewards);
        Run(1.0);
        EXPECT_TRUE(video.IsLoaded());
        // The load requested right after Show comes due one second later. A failure is reported on
        // the first tick and so precedes "loaded". The other results follow it, even the skipped
        // outcome that ends after exactly one second: in that shared update the load is logged
        // first.
        std::vector<std::string> expected{"AD admob rewarded show", "AD admob rewarded request unit-v"};
        if (c.outcome == ShowResult::Failed) {
            expected.insert(expected.end(), {c.resultLine, "AD admob rewarded loaded"});
        } else {
            expected.insert(expected.end(), {"AD admob rewarded loaded", c.resultLine});
        }
        EXPECT_EQ(TakeLines(), expected);
    }
    // Uses the video that was loaded during the last case.
    video.Show();
    video.Show(); // one load, one show: the second finds nothing
    EXPECT_EQ(TakeLines().back(), "AD admob rewarded show notloaded");
}

TEST_F(StandInAdNetworksTest, OrvexEndsEveryShowWithOneResultCallback) {
    // The endsAfter field is the time from Show to the callback. Failures and placements that are
    // not ready still take one tick, as the callback must not run inside Show.
    struct Case {
        ShowResult outcome;
        bool ready;
        double endsAfter;
        std::string showLine;
        ShowResult result;
    };
    const std::vector<Case> cases{
        {ShowResult::Finished, true, 5.0, "AD orvex show rewardedVideo", ShowResult::Finished},
        {ShowResult::Skipped, true, 1.0, "AD orvex show rewardedVideo", ShowResult::Skipped},
        {ShowResult::Failed, true, 1.0 / 60.0, "AD orvex show rewardedVideo", ShowResult::Failed},
        {ShowResult::Finished, false, 1.0 / 60.0, "AD orvex show rewardedVideo notready", ShowResult::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.showLine + " " + std::string(ShowResultName(c.outcome)));
        ads.SetVideoOutcome(c.outcome);
        ads.SetPlacementReady(c.ready);
        EXPECT_EQ(orvex.IsReady("rewardedVideo"), c.ready);
        std::vector<ShowResult> results;
        orvex.Show("rewardedVideo", ShowOptions{[&results](ShowResult r) { results.push_back(r); }});
        EXPECT_TRUE(results.empty()); // never inside the show call
        // Comes to zero ticks when endsAfter is 1.0 / 60.0, so the check after it then repeats the
        // one made right after Show.
        Run(c.endsAfter - 1.0 / 60.0);
        EXPECT_TRUE(results.empty());
        Run(1.0 / 60.0);
        EXPECT_EQ(results, std::vector<ShowResult>{c.result});
        EXPECT_EQ(TakeLines(), (std::vector<std::string>{
                                   c.showLine, "AD orvex result " + std::string(ShowResultName(c.result))}));
        // Longer than a whole video, so a second callback for the same show would have arrived by
        // now.
        Run(6.0);
        EXPECT_EQ(results.size(), 1u);
    }

    // The skip control, and a show refused while another video is up.
    ads.SetVideoOutcome(ShowResult::Finished);
    // The last case left the placement not ready, which would turn the next show into a failure.
    ads.SetPlacementReady(true);
    std::vector<ShowResult> results;
    orvex.Show("rewardedVideo", ShowOptions{[&results](ShowResult r) { results.push_back(r); }});
    EXPECT_EQ(ads.Display(), (AdDisplay{false, AdScreen::Video, "orvex", 5}));
    Run(1.5);
    // 3.5 seconds are left, rounded up to 4.
    EXPECT_EQ(ads.Display().countdown, 4);
    orvex.Show("rewardedVideo", ShowOptions{[&results](ShowResult r) { results.push_back(r); }});
    ads.Skip();
    Run(1.0 / 60.0);
    // Both results come in the same update, the refused show first. The refusal does not disturb
    // the video that is already up, which then ends by the skip.
    EXPECT_EQ(results, (std::vector<ShowResult>{ShowResult::Failed, ShowResult::Skipped}));
    EXPECT_EQ(TakeLines(),
              (std::vector<std::string>{"AD orvex show rewardedVideo", "AD orvex show rewardedVideo busy",
                                        "AD orvex result failed", "AD orvex result skipped"}));
}

TEST_F(StandInAdNetworksTest, ScriptOutcomeNamesAreTheResultNames) {
    // Finished is the outcome when nothing has been set.
    EXPECT_EQ(ads.VideoOutcome(), ShowResult::Finished);
    EXPECT_TRUE(ads.SetVideoOutcome("skipped"));
    EXPECT_EQ(ads.VideoOutcome(), ShowResult::Skipped);
    EXPECT_TRUE(ads.SetVideoOutcome("failed"));
    EXPECT_EQ(ads.VideoOutcome(), ShowResult::Failed);
    // Names are matched with their case, and a rejected name leaves the outcome as it was, here
    // Failed.
    EXPECT_FALSE(ads.SetVideoOutcome("Finished"));
    EXPECT_FALSE(ads.SetVideoOutcome(""));
    EXPECT_EQ(ads.VideoOutcome(), ShowResult::Failed);
    EXPECT_TRUE(ads.SetVideoOutcome("finished"));
    EXPECT_EQ(ads.VideoOutcome(), ShowResult::Finished);
}

} // namespace
} // namespace platform::test
