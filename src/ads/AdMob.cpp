/*
 * Decides at each online load which ads to ask for, keeps the resulting ad objects in class-level
 * state, and shows, covers or drops them on later calls. A request goes from the ad type to a unit
 * id and then to the loader for that type, which gets the current networks through Networks().
 * That call comes before kept objects are used, because it discards those that belong to other
 * networks. The outcome of a rewarded video comes back through two callbacks: a reward sets
 * adIsFinished, and a close without it is reported to RewardedVideo.
 */
#include "ads/AdMob.h"

#include "ads/RewardedVideo.h"

#include "config/DisplayLog.h"
#include "config/Initialization.h"
#include "config/SavedData.h"

#include "platform/ads/AdNetworks.h"
#include "platform/engine/Engine.h"
#include "platform/scene/TypeRegistry.h"

namespace velmora {

namespace {
const platform::Registration<AdMob> registration{"AdMob", [](auto& t) { t.Reset(&AdMob::ResetClassState); }};

// Counts a pacing key down by one; a negative value is kept as it is.
void CountDown(const char* key) {
    // Stopping at 0 matters, since OnStart asks for an ad only when the counter is exactly 0. A
    // negative value therefore never comes due by counting.
    int left = SavedData::GetInt(key);
    if (left >= 1) {
        SavedData::SetInt(key, left - 1);
    }
}
} // namespace

platform::AdNetworks* AdMob::Networks() {
    platform::Engine* engine = platform::Engine::Current();
    platform::AdNetworks* current = engine != nullptr ? engine->services.ads : nullptr;
    if (current != networks) {
        // Forget() also nulls networks, so the new pointer must be stored after it. With no engine
        // running, current is null and whatever was kept is dropped too.
        Forget();
        networks = current;
    }
    return current;
}

void AdMob::Forget() {
    bannerView.reset();
    bannerUnit.clear();
    bannerCovered = false;
    interstitial.reset();
    rewardBasedVideo = nullptr;
    networks = nullptr;
    // Both flags fall together with the networks they describe, so the next ones get their own
    // Initialize call and their own handlers.
    initialized = false;
    handlerAttached = false;
}

std::string AdMob::AppId() {
    const Advertisements& ads = Initialization::Config().advertisements;
    return ads.testMode ? kTestAppId : ads.androidAppID;
}

std::string AdMob::UnitId(int adType) {
    const Advertisements& ads = Initialization::Config().advertisements;
    switch (adType) {
    case kBanner:
        return ads.testMode ? kTestBannerUnit : ads.androidBannerUnitID;
    case kInterstitial:
        return ads.testMode ? kTestInterstitialUnit : ads.androidInterstitialsUnitID;
    case kRewardedVideo:
        return ads.testMode ? kTestRewardedUnit : ads.androidVideoRewardUnitID;
    default:
        // An unknown type gives an empty id, and LoadRequestedAdType then loads nothing for it.
        return {};
    }
}

void AdMob::OnStart() {
    if (!Initialization::isConnected) {
        return;
    }
    const Advertisements& ads = Initialization::Config().advertisements;
    // Both due flags are read before any counter is written below, so this load's own reset and
    // countdown can't affect its decision.
    bool banner = ads.adBanner && SavedData::GetInt(SavedData::kBannerDelay) == 0;
    bool interstitialDue = ads.adInterstitials && SavedData::GetInt(SavedData::kInterstitialsDelay) == 0;
    platform::AdNetworks* net = Networks();
    // The SDK is initialised once, before the first request of any kind.
    if (net != nullptr && !initialized && (banner || interstitialDue || ads.adVideoReward)) {
        appId = AppId();
        net->AdMob().Initialize(appId);
        initialized = true;
    }
    if (banner) {
        RequestAd(kBanner);
        // The counter is set to the full delay and counted down in this same load. With a delay of
        // 3 it leaves load 1 at 2, load 2 at 1 and load 3 at 0, so load 4 asks again. A delay of 0
        // asks at every online load.
        SavedData::SetInt(SavedData::kBannerDelay, ads.bannerDelay);
    }
    if (interstitialDue) {
        RequestAd(kInterstitial);
        SavedData::SetInt(SavedData::kInterstitialsDelay, ads.interstitialsDelay);
    }
    CountDown(SavedData::kBannerDelay);
    CountDown(SavedData::kInterstitialsDelay);
    if (ads.adVideoReward) {
        RequestAd(kRewardedVideo);
    }
}

void AdMob::RequestAd(int adType) {
    // Kept for LastAdUnitId(). When all three types are requested in one load, the rewarded unit
    // remains, being asked for last.
    adUnitId = UnitId(adType);
    LoadRequestedAdType(adType, adUnitId);
}

void AdMob::LoadRequestedAdType(int adType, const std::string& unitId) {
    switch (adType) {
    case kBanner:
        BannerAd(unitId);
        break;
    case kInterstitial:
        InterstitialAd(unitId);
        break;
    case kRewardedVideo:
        RewardedVideoAd(unitId);
        break;
    default:
        break;
    }
}

void AdMob::BannerAd(const std::string& unitId) {
    platform::AdNetworks* net = Networks();
    if (net == nullptr) {
        return;
    }
    request = platform::AdRequest{};
    // The banner on screen is refreshed in place: it stays up until the new ad replaces it, so a scene
    // load never blinks it off; a new view would pile up under an old one.
    if (!bannerView || bannerUnit != unitId) {
        if (bannerView) {
            bannerView->Destroy();
        }
        bannerView =
            net->AdMob().CreateBannerView(unitId, platform::AdSize::Banner, platform::AdPosition::Bottom);
        bannerUnit = unitId;
        // A new view starts uncovered. A leftover true would make the next CoverBanner(true)
        // return early and leave this banner on screen.
        bannerCovered = false;
    }
    bannerView->LoadAd(request);
    DisplayLog("<b>(AdMob)</b> Ad Mob banner is working! It will be shown on Android or Iphone device.");
}

void AdMob::InterstitialAd(const std::string& unitId) {
    platform::AdNetworks* net = Networks();
    if (net == nullptr) {
        return;
    }
    // Replaces the interstitial held so far, shown or not; ShowInterstitialAd only ever sees the
    // latest one.
    interstitial = net->AdMob().CreateInterstitialAd(unitId);
    interstitial->LoadAd(platform::AdRequest{});
}

void AdMob::RewardedVideoAd(const std::string& unitId) {
    platform::AdNetworks* net = Networks();
    if (net == nullptr) {
        return;
    }
    TakeRewardBasedVideo(*net);
    rewardBasedVideo->LoadAd(platform::AdRequest{}, unitId);
}

void AdMob::TakeRewardBasedVideo(platform::AdNetworks& net) {
    rewardBasedVideo = &net.AdMob().RewardBasedVideo();
    // The shared object outlives scene loads: one handler for the whole process.
    if (!handlerAttached) {
        // Handlers are appended to a list, so attaching them at each request would run them
        // several times for one video.
        rewardBasedVideo->onAdRewarded.emplace_back(&AdMob::HandleRewardBasedVideoRewarded);
        rewardBasedVideo->onAdClosed.emplace_back(&AdMob::HandleRewardBasedVideoClosed);
        handlerAttached = true;
    }
}

void AdMob::HandleRewardBasedVideoRewarded(platform::RewardBasedVideoAd& /*sender*/,
                                           const platform::Reward& /*reward*/) {
    DisplayLog("<b>(AdMob)</b> Video has been completed. Rewarding player.");
    adIsFinished = true;
}

void AdMob::HandleRewardBasedVideoClosed(platform::RewardBasedVideoAd& /*sender*/) {
    // Relies on the reward callback having run before the close; once adIsFinished is set, closing
    // reports nothing.
    if (!adIsFinished) {
        DisplayLog("<b>(AdMob)</b> Video closed before its end.");
        RewardedVideo::NotWatched(RewardedVideo::Missed::Skipped);
    }
}

void AdMob::ShowInterstitialAd() {
    // Called for its side effect: an interstitial from other networks is dropped before the test
    // below looks at it.
    Networks();
    if (interstitial && Initialization::Config().advertisements.adInterstitials && interstitial->IsLoaded() &&
        Initialization::isConnected) {
        interstitial->Show();
        DisplayLog(
            "<b>(AdMob)</b> Ad Mob interestial is working! It will be shown on Android or Iphone device.");
    }
}

void AdMob::ShowRewardedVideoAd() {
    if (!Initialization::isConnected) {
        RewardedVideo::ShowNoConnection();
        return;
    }
    platform::AdNetworks* net = Networks();
    if (net == nullptr) {
        RewardedVideo::NotWatched(RewardedVideo::Missed::NoVideo);
        return;
    }
    TakeRewardBasedVideo(*net);
    // Nothing loaded, or another ad on screen: no video comes, and the offer is given back.
    if (!rewardBasedVideo->IsLoaded() || net->FullScreenAdShowing()) {
        RewardedVideo::NotWatched(RewardedVideo::Missed::NoVideo);
    }
    rewardBasedVideo->Show();
    RequestAd(kRewardedVideo);
    DisplayLog("<b>(AdMob)</b> Ad Mob reward video is shown!");
}

void AdMob::CoverBanner(bool covered) {
    Networks();
    // Repeated calls with the same value do nothing, so Hide and Show run only on a change.
    // Without a banner the request isn't remembered.
    if (!bannerView || covered == bannerCovered) {
        return;
    }
    bannerCovered = covered;
    if (covered) {
        bannerView->Hide();
    } else {
        bannerView->Show();
    }
}

void AdMob::DestroyBanner() {
    Networks();
    if (bannerView) {
        bannerView->Destroy();
        bannerView->Hide();
        bannerView.reset();
        bannerUnit.clear();
    }
    if (platform::Engine* engine = platform::Engine::Current()) {
        engine->log.Info("Ad banner was destroyed.");
    }
}

void AdMob::ResetClassState() {
    adIsFinished = false;
    appId.clear();
    adUnitId.clear();
    request = {};
    // Clears the remaining class-level fields, including the link to the networks, so the next
    // Networks() call starts afresh.
    Forget();
}

} // namespace velmora
