#include "platform/ads/internal/StandInInterstitialAd.h"

#include "platform/ads/StandInAdNetworks.h"

namespace platform {

StandInInterstitialAd::StandInInterstitialAd(StandInAdNetworks& networks, std::string adUnitId)
    : networks_(networks), adUnitId_(std::move(adUnitId)) {}

void StandInInterstitialAd::LoadAd(const AdRequest&) {
    networks_.Print("AD admob interstitial request " + adUnitId_);
    load_.Start(networks_.Now(), networks_.GetTiming().loadDelay);
}

void StandInInterstitialAd::Show() {
    if (!load_.Loaded()) {
        networks_.Print("AD admob interstitial show notloaded");
        return;
    }
    if (networks_.ScreenBusy()) {
        networks_.Print("AD admob interstitial show busy");
        return;
    }
    load_.Consume();
    networks_.Print("AD admob interstitial show");
    StandInAdNetworks& networks = networks_; // the ad object may be gone when the panel closes
    networks_.ShowScreen(AdScreen::Interstitial, "admob",
                         [&networks](ShowResult) { networks.Print("AD admob interstitial closed"); });
}

void StandInInterstitialAd::Update() {
    networks_.UpdateLoad(load_, "interstitial");
}

} // namespace platform
