#pragma once

#include "platform/ads/AdRequest.h"

namespace platform {

// A full-screen ad shown between screens. One load gives one show: after Show() it reports not loaded.
class InterstitialAd {
  public:
    virtual ~InterstitialAd() = default;

    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    // Shows the loaded ad; does nothing when none is loaded.
    virtual void Show() = 0;
};

} // namespace platform
