#pragma once

#include "platform/ads/BannerView.h"
#include "platform/ads/StandInLoad.h"

#include <string>

namespace platform {

class StandInAdNetworks;

// A banner of the stand-in AdMob network: visible once loaded, until hidden or destroyed.
class StandInBannerView : public BannerView {
  public:
    StandInBannerView(StandInAdNetworks& networks, std::string adUnitId);

    void LoadAd(const AdRequest& request) override;
    void Hide() override;
    void Show() override;
    void Destroy() override;

    // Completes a load that has come due.
    void Update();
    bool Visible() const { return load.Loaded() && !hidden && !destroyed; }
    bool Destroyed() const { return destroyed; }

  private:
    StandInAdNetworks& networks;
    std::string adUnitId;
    StandInLoad load;
    bool hidden = false;
    bool destroyed = false;
};

} // namespace platform
