#pragma once

#include "platform/scene/Component.h"

namespace velmora {

// The AdMob network: banner, interstitial and rewarded videos. Only the operations the run calls are
// here yet.
class AdMob : public platform::Component {
  public:
    // Set when an AdMob rewarded video has earned its reward; cleared by the poll that pays.
    static inline bool adIsFinished = false;

    // Shows the loaded interstitial, when there is one and the game is online.
    static void ShowInterstitialAd();
    // Shows the rewarded video and asks for the next one.
    static void ShowRewardedVideoAd();
};

} // namespace velmora
