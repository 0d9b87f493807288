#pragma once

#include "platform/ads/AdMobNetwork.h"
#include "platform/ads/internal/StandInRewardBasedVideoAd.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class StandInAdNetworks;
class StandInBannerView;
class StandInInterstitialAd;

// The stand-in AdMob network. It keeps every banner until it is destroyed (a banner the game drops stays
// on screen, as on the phone) and follows interstitials only while the game holds them.
class StandInAdMob : public AdMobNetwork {
  public:
    explicit StandInAdMob(StandInAdNetworks& networks);
    ~StandInAdMob() override;

    void Initialize(const std::string& appId) override;
    std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                 AdPosition position) override;
    std::shared_ptr<InterstitialAd> CreateInterstitialAd(const std::string& adUnitId) override;
    RewardBasedVideoAd& RewardBasedVideo() override { return rewardBasedVideo; }

    // Completes the loads that have come due, in the order the ads were created.
    void Update();
    // Whether a banner strip is on screen.
    bool BannerVisible() const;

  private:
    StandInAdNetworks& networks;
    std::vector<std::shared_ptr<StandInBannerView>> banners;
    std::vector<std::weak_ptr<StandInInterstitialAd>> interstitials;
    StandInRewardBasedVideoAd rewardBasedVideo;
};

} // namespace platform
