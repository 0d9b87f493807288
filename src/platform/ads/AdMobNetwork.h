#pragma once

#include "platform/ads/BannerView.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/RewardBasedVideoAd.h"

#include <memory>
#include <string>

namespace platform {

// The AdMob network's SDK as the game uses it: initialisation, banner views, interstitials and the shared
// rewarded-video object. Loads and shows complete later, on the main loop during a tick; nothing runs on
// another thread. Loads work with or without Initialize().
class AdMobNetwork {
  public:
    virtual ~AdMobNetwork() = default;

    virtual void Initialize(const std::string& appId) = 0;
    virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                         AdPosition position) = 0;
    virtual std::shared_ptr<InterstitialAd> CreateInterstitialAd(const std::string& adUnitId) = 0;
    // The one shared rewarded-video object; the same object on every call.
    virtual RewardBasedVideoAd& RewardBasedVideo() = 0;
};

} // namespace platform
