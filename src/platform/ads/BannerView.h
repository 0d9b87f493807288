#pragma once

#include "platform/ads/AdRequest.h"

namespace platform {

// The network's standard banner size (320 x 50 points on a phone).
enum class AdSize { Banner };

// Where a banner sits on the screen.
enum class AdPosition { Bottom };

// A banner ad view. There is no show call: a loaded banner appears by itself and stays until hidden or
// destroyed. A view that is dropped without Destroy() stays on screen, as on the phone.
class BannerView {
  public:
    virtual ~BannerView() = default;

    // Loads an ad into the view; it appears once the load completes.
    virtual void LoadAd(const AdRequest& request) = 0;
    // Takes the banner off the screen.
    virtual void Hide() = 0;
    // Puts a hidden banner back on the screen.
    virtual void Show() = 0;
    // Removes the view for good; later calls on it do nothing.
    virtual void Destroy() = 0;
};

} // namespace platform
