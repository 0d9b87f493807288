#pragma once

#include "platform/ads/OrvexNetwork.h"
#include "platform/ads/RewardBasedVideoAd.h"
#include "platform/ads/StandInLoad.h"

#include <string>

namespace platform {

class StandInAdNetworks;

// The stand-in AdMob network's shared rewarded video: a full-screen countdown with a skip control; the
// reward handlers run when the countdown runs out.
class StandInRewardBasedVideoAd : public RewardBasedVideoAd {
  public:
    // What every finished video pays (the network's test unit pays 10 coins).
    static inline const Reward kReward{"coins", 10.0};

    explicit StandInRewardBasedVideoAd(StandInAdNetworks& networks) : networks(networks) {}

    void LoadAd(const AdRequest& request, const std::string& adUnitId) override;
    bool IsLoaded() const override { return load.Loaded(); }
    void Show() override;

    // Completes a load that has come due.
    void Update();

  private:
    void End(ShowResult result);

    StandInAdNetworks& networks;
    StandInLoad load;
};

} // namespace platform
