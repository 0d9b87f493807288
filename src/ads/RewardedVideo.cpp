#include "ads/RewardedVideo.h"

#include "ads/AdMob.h"
#include "ads/OrvexAds.h"
#include "config/Initialization.h"
#include "config/SavedData.h"

#include "platform/scene/TypeRegistry.h"

namespace velmora {

namespace {
const platform::ClassStateReset classStateReset{"RewardedVideo", &RewardedVideo::ResetClassState};
} // namespace

int RewardedVideo::Show(int previous) {
    // The caller's own request is the latest and its video finished unpaid (a second press came between
    // the video's end and the poll's next check): no new video; the caller's new poll pays that one.
    if (previous != 0 && previous == latestToken && previous != spentToken &&
        (AdMob::adIsFinished || OrvexAds::adIsFinished)) {
        return previous;
    }
    // A flag left over from an earlier, paid or abandoned video must not pay for this one.
    AdMob::adIsFinished = false;
    OrvexAds::adIsFinished = false;
    notWatched = false;
    int token = ++latestToken;
    const Data& config = Initialization::Config();
    if ((config.general.orvexAdsActive && SavedData::GetInt(SavedData::kRewardedVideoType) == 0) ||
        !config.advertisements.adVideoReward) {
        OrvexAds::ShowRewardedAd();
        SavedData::SetInt(SavedData::kRewardedVideoType, 1);
    } else {
        AdMob::ShowRewardedVideoAd();
        SavedData::SetInt(SavedData::kRewardedVideoType, 0);
    }
    return token;
}

RewardedVideo::Outcome RewardedVideo::Check(int token) {
    if (token != latestToken || token == spentToken) {
        return Outcome::Superseded;
    }
    const bool finished = AdMob::adIsFinished || OrvexAds::adIsFinished;
    if (!finished && !notWatched) {
        return Outcome::Waiting;
    }
    AdMob::adIsFinished = false;
    OrvexAds::adIsFinished = false;
    notWatched = false;
    spentToken = token;
    // A reward that came with its close pays, whatever the close said.
    return finished ? Outcome::Finished : Outcome::Unfinished;
}

platform::Routine RewardedVideo::Poll(int token, Outcome& outcome) {
    outcome = Outcome::Waiting;
    for (;;) {
        co_await platform::Seconds(1.0f);
        outcome = Check(token);
        if (outcome != Outcome::Waiting) {
            co_return;
        }
    }
}

void RewardedVideo::NotWatched(Missed why) {
    notWatched = true;
    missed = why;
}

std::string RewardedVideo::NoticeText() {
    switch (missed) {
    case Missed::Skipped:
        return "video.skipped";
    case Missed::NoVideo:
        return "video.none";
    case Missed::Offline:
        break;
    }
    return "";
}

void RewardedVideo::ShowNoConnection() {
    NotWatched(Missed::Offline);
    if (openNoConnectionPanel != nullptr) {
        openNoConnectionPanel();
    }
}

void RewardedVideo::ResetClassState() {
    latestToken = 0;
    spentToken = 0;
    notWatched = false;
    missed = Missed::Skipped;
}

} // namespace velmora
