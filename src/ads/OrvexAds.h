#pragma once

#include "platform/ads/OrvexNetwork.h"

namespace velmora {

// The second network's rewarded videos, on the placement "rewardedVideo". Class-level only.
class OrvexAds {
  public:
    // Puts the class-level (static) state back as at launch (the registration's reset).
    static void ResetClassState();

    static constexpr const char* kPlacement = "rewardedVideo";

    // Set when a video of this network was watched to the end; cleared by the poll that pays and before
    // every rewarded show (see RewardedVideo).
    static inline bool adIsFinished = false;

    // Shows the placement when it is ready; offline it opens the no-connection panel instead. With the
    // network switched off (orvexAdsActive) nothing is set up to show, and nothing happens. Called by the
    // rewarded-video alternation only.
    static void ShowRewardedAd();
    // The network's result callback: logs the result; a finished video sets adIsFinished.
    static void HandleShowResult(platform::ShowResult result);
};

} // namespace velmora
