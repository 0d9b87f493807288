#pragma once

#include "platform/ads/AdRequest.h"
#include "platform/ads/RewardBasedVideoAd.h"
#include "platform/scene/Component.h"

#include <memory>
#include <string>

namespace platform {
class AdNetworks;
class BannerView;
class InterstitialAd;
} // namespace platform

namespace velmora {

// The AdMob network: requests the banner, the interstitial and the rewarded video at every load of the
// game scene (first activation of a node that is active at load) and shows them on demand. Everything
// is class-level and survives scene loads, as the network's objects do.
//
// Ad type codes: 0 banner, 1 interstitial, 2 rewarded video. Banners and interstitials are paced by the
// stored counters "bannerDelay" and "interstitialsDelay": with a configured delay N >= 1 a banner is asked
// for at online loads 1, 1 + N, 1 + 2N, ...; loads made offline do not count.
//
// Hooks: OnStart once per load of the game scene (its node must be active at the load): the requests.
class AdMob : public platform::Component {
  public:
    // Puts the class-level (static) state back as at launch (the registration's reset).
    static void ResetClassState();

    static constexpr int kBanner = 0;
    static constexpr int kInterstitial = 1;
    static constexpr int kRewardedVideo = 2;

    // The network's published sample ids, used in test mode.
    static constexpr const char* kTestAppId = "ca-app-pub-3940256099942544~3347511713";
    static constexpr const char* kTestBannerUnit = "ca-app-pub-3940256099942544/6300978111";
    static constexpr const char* kTestInterstitialUnit = "ca-app-pub-3940256099942544/1033173712";
    static constexpr const char* kTestRewardedUnit = "ca-app-pub-3940256099942544/5224354917";

    // Set when an AdMob rewarded video has earned its reward; cleared by the poll that pays and before
    // every rewarded show (see RewardedVideo).
    static inline bool adIsFinished = false;

    // Picks the ad unit id of the type (test units in test mode) and loads an ad of that type.
    static void RequestAd(int adType);
    static void LoadRequestedAdType(int adType, const std::string& adUnitId);
    static void BannerAd(const std::string& adUnitId);
    static void InterstitialAd(const std::string& adUnitId);
    static void RewardedVideoAd(const std::string& adUnitId);
    // The video's close callback: a video closed without its reward ends the request unpaid.
    static void HandleRewardBasedVideoClosed(platform::RewardBasedVideoAd& sender);
    // The network's reward callback: only logs and sets adIsFinished.
    static void HandleRewardBasedVideoRewarded(platform::RewardBasedVideoAd& sender,
                                               const platform::Reward& reward);

    // Shows the interstitial loaded at an earlier request, when there is one and the game is online.
    static void ShowInterstitialAd();
    // Shows the rewarded video (loaded or not) and asks for the next one; offline it opens the
    // no-connection panel instead. Called by the rewarded-video alternation only.
    static void ShowRewardedVideoAd();
    // Takes the current banner off the screen for good.
    static void DestroyBanner();
    // Takes the banner off the screen while something covers the whole screen (a transition), and back.
    static void CoverBanner(bool covered);

    // The application id given to the network's initialisation, and the ad unit id of a type.
    static std::string AppId();
    static std::string UnitId(int adType);

    // What the latest requests were (for tests and the log).
    static const std::string& LastAdUnitId() { return adUnitId; }

    // Drops every object of the network (the process's networks changed, as between tests).
    static void Forget();

  protected:
    void OnStart() override;

  private:
    // The networks of the running engine, or null. Objects kept from other networks are dropped first.
    static platform::AdNetworks* Networks();
    // Takes the network's shared video object and attaches the reward handler to it once.
    static void TakeRewardBasedVideo(platform::AdNetworks& net);

    static inline std::string appId;
    static inline std::string adUnitId;
    static inline platform::AdRequest request;
    static inline std::shared_ptr<platform::BannerView> bannerView;
    static inline std::string bannerUnit; // the unit bannerView shows
    static inline bool bannerCovered = false;
    static inline std::shared_ptr<platform::InterstitialAd> interstitial;
    static inline platform::RewardBasedVideoAd* rewardBasedVideo = nullptr;
    static inline platform::AdNetworks* networks = nullptr; // the networks the objects above belong to
    static inline bool initialized = false;                 // the SDK was initialised
    static inline bool handlerAttached = false;             // the reward handler is on rewardBasedVideo
};

} // namespace velmora
