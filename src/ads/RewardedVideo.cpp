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
    if (!AdMob::adIsFinished && !OrvexAds::adIsFinished) {
        return Outcome::Waiting;
    }
    AdMob::adIsFinished = false;
    OrvexAds::adIsFinished = false;
    spentToken = token;
    return Outcome::Finished;
}

platform::Routine RewardedVideo::Poll(int token, bool& finished) {
    finished = false;
    for (;;) {
        co_await platform::Seconds(1.0f);
        Outcome outcome = Check(token);
        if (outcome != Outcome::Waiting) {
            finished = outcome == Outcome::Finished;
            co_return;
        }
    }
}

void RewardedVideo::ShowNoConnection() {
    if (openNoConnectionPanel != nullptr) {
        openNoConnectionPanel();
    }
}

void RewardedVideo::ResetClassState() {
    latestToken = 0;
    spentToken = 0;
}

} // namespace velmora
