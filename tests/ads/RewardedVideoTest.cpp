#include "ads/RewardedVideo.h"

#include "tests/ads/AdsFixture.h"

#include "menus/MenuState.h"
#include "menus/NoInternetConnection.h"

#include "platform/animation/Animation.h"
#include "platform/scene/Component.h"

namespace velmora::test {
namespace {

// An owner of rewarded videos, as the continue, the gifts and the end bonus are.
class VideoOwner : public platform::Component {
  public:
    int paid = 0;
    int unfinished = 0; // polls that ended with a video not watched
    int ended = 0;
    void Ask() { StartRoutine(CheckAdState(RewardedVideo::Show())); }
    platform::Routine CheckAdState(int token) {
        RewardedVideo::Outcome outcome = RewardedVideo::Outcome::Waiting;
        co_await RewardedVideo::Poll(token, outcome);
        paid += outcome == RewardedVideo::Outcome::Finished ? 1 : 0;
        unfinished += outcome == RewardedVideo::Outcome::Unfinished ? 1 : 0;
        ++ended;
    }
};

class RewardedVideoTest : public AdsFixture {
  protected:
    VideoOwner& AddOwner(const std::string& name) {
        return engine->Root().CreateChild(name).Add<VideoOwner>();
    }
};

TEST_F(RewardedVideoTest, AlternationPicksTheNetworkByItsSwitchesAndTheStoredType) {
    struct Case {
        bool orvex;
        bool adMob;
        int storedType;
        const char* shownBy; // the line the networks print for the show; null: nothing is shown
        int storedAfter;
    };
    const Case cases[] = {
        {true, true, 0, "AD orvex show rewardedVideo", 1},
        {true, true, 1, "AD admob rewarded show", 0},
        {false, true, 0, "AD admob rewarded show", 0},
        {false, true, 1, "AD admob rewarded show", 0},
        {true, false, 0, "AD orvex show rewardedVideo", 1},
        {true, false, 1, "AD orvex show rewardedVideo", 1},
        {false, false, 0, nullptr, 1}, // both off: the second network's turn, and it has nothing to show
    };
    Load();
    Run(1.5f); // the video request of the load has come in
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shownBy != nullptr ? c.shownBy : "nothing") +
                     " orvex=" + std::to_string(c.orvex) + " admob=" + std::to_string(c.adMob) +
                     " type=" + std::to_string(c.storedType));
        data->general.orvexAdsActive = c.orvex;
        data->advertisements.adVideoReward = c.adMob;
        prefs.SetInt("RewardedVideoType", c.storedType);
        TakeLines();
        RewardedVideo::Show();
        Tick();
        if (c.shownBy != nullptr) {
            EXPECT_EQ(Count(c.shownBy), 1);
        } else {
            EXPECT_TRUE(TakeLines().empty());
        }
        EXPECT_EQ(prefs.GetInt("RewardedVideoType"), c.storedAfter);
        Run(6.0f); // let the video end and the next one load
    }
}

TEST_F(RewardedVideoTest, FreshStoreAlternatesStartingWithTheSecondNetworkAndFlipsEvenWhenNothingShows) {
    Load();
    Run(1.5f);
    std::vector<int> types;
    for (int i = 0; i < 4; ++i) {
        RewardedVideo::Show();
        types.push_back(prefs.GetInt("RewardedVideoType"));
        Run(6.0f);
    }
    EXPECT_EQ(types, (std::vector<int>{1, 0, 1, 0}));

    // Not ready, or offline: nothing is shown, the key flips all the same.
    ads.SetPlacementReady(false);
    TakeLines();
    RewardedVideo::Show();
    EXPECT_EQ(prefs.GetInt("RewardedVideoType"), 1);
    EXPECT_TRUE(TakeLines().empty()); // a placement that is not ready is not shown at all
    SetOnline(false);
    RewardedVideo::Show();
    EXPECT_EQ(prefs.GetInt("RewardedVideoType"), 0);
    EXPECT_TRUE(TakeLines().empty());
}

TEST_F(RewardedVideoTest, PollPaysOnceAndOnlyAfterAFinishedVideo) {
    Load();
    Run(1.5f);
    VideoOwner& owner = AddOwner("Owner");
    owner.Ask(); // the second network's video: 5 s
    Run(4.5f);
    EXPECT_EQ(owner.paid, 0);
    Run(2.0f);
    EXPECT_EQ(owner.paid, 1);
    EXPECT_FALSE(OrvexAds::adIsFinished);
    EXPECT_FALSE(AdMob::adIsFinished);

    // Skipped and failed videos pay nothing, however long the poll waits, and end it unfinished.
    for (const char* outcome : {"skipped", "failed"}) {
        ads.SetVideoOutcome(outcome);
        owner.Ask();
        Run(30.0f);
        EXPECT_EQ(owner.paid, 1) << outcome;
    }
    EXPECT_EQ(owner.unfinished, 2);
    ads.SetVideoOutcome("finished");
    owner.Ask();
    Run(8.0f);
    EXPECT_EQ(owner.paid, 2);
    EXPECT_EQ(owner.ended, 4);
}

// Every way a video can end without its reward, on either network, ends the poll unfinished (once), with
// the line the owner shows.
TEST_F(RewardedVideoTest, AVideoNotWatchedEndsThePollUnfinishedWithItsReason) {
    struct Case {
        const char* how;
        int type; // the stored alternation: 0 the second network, 1 AdMob
        std::string notice;
    };
    const std::string skipped = "video.skipped"; // text ids;
    const std::string none = "video.none";
    const Case cases[] = {
        {"skipped", 0, skipped}, {"skipped", 1, skipped}, {"failed", 0, skipped}, {"failed", 1, skipped},
        {"notready", 0, none},   {"notloaded", 1, none},  {"busy", 0, none},      {"busy", 1, none},
        {"offline", 0, ""},      {"offline", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.how) + " type " + std::to_string(c.type));
        const std::string how = c.how;
        SetOnline(how != "offline");
        Load();
        network.Set(how != "notloaded"); // the network drops as the load's video request comes due
        Run(1.5f);
        network.Set(how != "offline");
        ads.SetVideoOutcome(how == "failed" ? "failed" : "skipped");
        ads.SetPlacementReady(how != "notready");
        if (how == "busy") {
            ads.ShowScreen(platform::AdScreen::Interstitial, "admob", [](platform::ShowResult) {});
        }
        prefs.SetInt("RewardedVideoType", c.type);
        VideoOwner& owner = AddOwner("Owner");
        owner.Ask();
        Run(4.0f);
        EXPECT_EQ(owner.paid, 0);
        EXPECT_EQ(owner.unfinished, 1);
        EXPECT_EQ(RewardedVideo::NoticeText(), c.notice);
        ads.SetPlacementReady(true);
        Run(6.0f); // whatever is on screen ends
    }
}

TEST_F(RewardedVideoTest, AFlagLeftFromAnEarlierVideoDoesNotPayTheNextRequest) {
    Load();
    Run(1.5f);
    // A video finished after its owner's panel closed: the flag is left set.
    OrvexAds::adIsFinished = true;
    AdMob::adIsFinished = true;
    ads.SetVideoOutcome("skipped");
    VideoOwner& owner = AddOwner("Owner");
    owner.Ask();
    Run(10.0f);
    EXPECT_EQ(owner.paid, 0);
}

TEST_F(RewardedVideoTest, OnlyThePollOfTheLatestRequestPays) {
    Load();
    Run(1.5f);
    VideoOwner& gift = AddOwner("Gift");
    VideoOwner& end = AddOwner("End");
    ads.SetVideoOutcome("skipped");
    gift.Ask();
    Run(3.0f);
    ads.SetVideoOutcome("finished");
    end.Ask();
    Run(10.0f);
    EXPECT_EQ(gift.paid, 0);
    EXPECT_EQ(gift.ended, 1);
    EXPECT_EQ(end.paid, 1);

    // A check for a spent token never pays again, even with a fresh flag.
    int token = RewardedVideo::LatestToken();
    OrvexAds::adIsFinished = true;
    EXPECT_EQ(RewardedVideo::Check(token), RewardedVideo::Outcome::Superseded);
}

// A second press of the same offer after its video finished and before its poll paid keeps that video:
// nothing new is shown and the new poll pays it, once. Another owner's request still clears it.
TEST_F(RewardedVideoTest, AskingAgainKeepsTheOwnersFinishedUnpaidVideo) {
    Load();
    Run(1.5f);
    const int first = RewardedVideo::Show();
    Run(6.0f); // finished; nobody has polled
    TakeLines();
    EXPECT_EQ(RewardedVideo::Show(first), first);
    EXPECT_TRUE(TakeLines().empty()); // no second video
    EXPECT_EQ(RewardedVideo::Check(first), RewardedVideo::Outcome::Finished);
    EXPECT_EQ(RewardedVideo::Show(first), first + 1); // paid: asking again is a new request

    Run(6.0f);
    const int mine = RewardedVideo::LatestToken();
    EXPECT_NE(RewardedVideo::Show(), mine); // not the caller's: the flag is cleared, a new video shows
    EXPECT_FALSE(OrvexAds::adIsFinished || AdMob::adIsFinished);
}

TEST_F(RewardedVideoTest, StoppingTheOwnersRoutinesEndsThePollUnpaid) {
    Load();
    Run(1.5f);
    VideoOwner& owner = AddOwner("Owner");
    owner.Ask();
    Run(2.0f);
    owner.StopAllRoutines(); // the panel closed
    Run(6.0f);
    EXPECT_EQ(owner.paid, 0);
    EXPECT_TRUE(OrvexAds::adIsFinished); // the late video left its flag; the next request clears it
}

TEST_F(RewardedVideoTest, OfflineEitherNetworkOpensTheNoConnectionPanelAndThePollEndsUnfinished) {
    SetOnline(false);
    Load([](platform::Node& root) {
        platform::Node& panel = root.CreateChild("No Internet Connection");
        panel.localScale = {0.0f, 0.0f};
        panel.Add<platform::Animation>().clips = {"Animations/UI/MenuGrow", "Animations/UI/MenuShrink"};
        panel.Add<MenuState>();
        panel.Add<NoInternetConnection>();
    });
    VideoOwner& owner = AddOwner("Owner");
    for (int type : {0, 1}) { // the second network's turn, then AdMob's
        SCOPED_TRACE(type);
        platform::Node& panel = *engine->Root().Child("No Internet Connection");
        panel.localScale = {0.0f, 0.0f};
        prefs.SetInt("RewardedVideoType", type);
        TakeLines();
        owner.Ask();
        Run(0.5f);
        EXPECT_GT(panel.localScale.x, 0.5f);
        EXPECT_TRUE(TakeLines().empty()); // no video was asked for
        EXPECT_EQ(prefs.GetInt("RewardedVideoType"), 1 - type);
    }
    Run(5.0f);
    EXPECT_EQ(owner.paid, 0);
    EXPECT_EQ(owner.ended, 2);
    EXPECT_EQ(owner.unfinished, 1); // the first request's poll gave way to the second, which found no video
}

} // namespace
} // namespace velmora::test
