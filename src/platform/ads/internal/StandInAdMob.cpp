/*
 * Hands out the ad objects the game asks for and completes their loads from one Update call.
 * Banners are held by shared pointer, so one the game lets go of still counts in BannerVisible
 * until Destroy is called on it. Interstitials are held weakly and drop off the list after the
 * game's last reference goes.
 */
#include "platform/ads/internal/StandInAdMob.h"

#include "platform/ads/StandInAdNetworks.h"
#include "platform/ads/internal/StandInBannerView.h"
#include "platform/ads/internal/StandInInterstitialAd.h"

#include <algorithm>

namespace platform {

StandInAdMob::StandInAdMob(StandInAdNetworks& networks) : networks(networks), rewardBasedVideo(networks) {}

StandInAdMob::~StandInAdMob() = default;

void StandInAdMob::Initialize(const std::string& appId) {
    networks.Print("AD admob initialize " + appId);
}

std::shared_ptr<BannerView> StandInAdMob::CreateBannerView(const std::string& adUnitId, AdSize, AdPosition) {
    // Only the standard size at the bottom exists, which is how the strip is drawn.
    auto banner = std::make_shared<StandInBannerView>(networks, adUnitId);
    banners.push_back(banner);
    return banner;
}

std::shared_ptr<InterstitialAd> StandInAdMob::CreateInterstitialAd(const std::string& adUnitId) {
    auto interstitial = std::make_shared<StandInInterstitialAd>(networks, adUnitId);
    interstitials.push_back(interstitial);
    return interstitial;
}

void StandInAdMob::Update() {
    // Pruning comes first, so the loops below no longer update a banner destroyed since the last
    // call.
    std::erase_if(banners, [](const auto& banner) { return banner->Destroyed(); });
    std::erase_if(interstitials, [](const auto& interstitial) { return interstitial.expired(); });
    for (const auto& banner : banners) {
        banner->Update();
    }
    for (const auto& weak : interstitials) {
        // The lock also keeps the ad alive for the length of its own Update.
        if (auto interstitial = weak.lock()) {
            interstitial->Update();
        }
    }
    rewardBasedVideo.Update();
}

bool StandInAdMob::BannerVisible() const {
    return std::any_of(banners.begin(), banners.end(), [](const auto& banner) { return banner->Visible(); });
}

} // namespace platform
