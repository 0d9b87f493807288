#pragma once

#include "platform/ads/AdMobNetwork.h"
#include "platform/ads/OrvexNetwork.h"

namespace platform {

// The two ad networks the game shows ads from, reached through Engine::services.ads.
class AdNetworks {
  public:
    virtual ~AdNetworks() = default;

    virtual AdMobNetwork& AdMob() = 0;
    virtual OrvexNetwork& Orvex() = 0;
    // Whether a full-screen ad (an interstitial or a video, of either network) covers the game now.
    virtual bool FullScreenAdShowing() const = 0;
};

} // namespace platform
