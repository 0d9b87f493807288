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
};

} // namespace platform
