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
    void Destroy() override;

    // Completes a load that has come due.
    void Update();
    bool Visible() const { return load_.Loaded() && !hidden_ && !destroyed_; }
    bool Destroyed() const { return destroyed_; }

  private:
    StandInAdNetworks& networks_;
    std::string adUnitId_;
    StandInLoad load_;
    bool hidden_ = false;
    bool destroyed_ = false;
};

} // namespace platform
