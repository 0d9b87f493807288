#pragma once

#include "platform/ads/InterstitialAd.h"
#include "platform/ads/StandInLoad.h"

#include <string>

namespace platform {

class StandInAdNetworks;

// An interstitial of the stand-in AdMob network: a full-screen panel with a close control.
class StandInInterstitialAd : public InterstitialAd {
  public:
    StandInInterstitialAd(StandInAdNetworks& networks, std::string adUnitId);

    void LoadAd(const AdRequest& request) override;
    bool IsLoaded() const override { return load.Loaded(); }
    void Show() override;

    // Completes a load that has come due.
    void Update();

  private:
    StandInAdNetworks& networks;
    std::string adUnitId;
    StandInLoad load;
};

} // namespace platform
