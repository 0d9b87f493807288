/*
 * Takes one full-screen ad from request to closing. LoadAd starts a timed load, Update passes it
 * on for completion, and Show spends it on a panel. Show needs a finished load and a free screen;
 * without either it prints the reason and returns.
 */
#include "platform/ads/internal/StandInInterstitialAd.h"

#include "platform/ads/StandInAdNetworks.h"

namespace platform {

StandInInterstitialAd::StandInInterstitialAd(StandInAdNetworks& networks, std::string adUnitId)
    : networks(networks), adUnitId(std::move(adUnitId)) {}

void StandInInterstitialAd::LoadAd(const AdRequest&) {
    networks.Print("AD admob interstitial request " + adUnitId);
    load.Start(networks.Now(), networks.GetTiming().loadDelay);
}

void StandInInterstitialAd::Show() {
    if (!load.Loaded()) {
        networks.Print("AD admob interstitial show notloaded");
        return;
    }
    if (networks.ScreenBusy()) {
        networks.Print("AD admob interstitial show busy");
        return;
    }
    // Consumed only after both checks, so a refusal for a busy screen leaves the load as it was.
    load.Consume();
    networks.Print("AD admob interstitial show");
    StandInAdNetworks& kept = networks; // the ad object may be gone when the panel closes
    networks.ShowScreen(AdScreen::Interstitial, "admob",
                        [&kept](ShowResult) { kept.Print("AD admob interstitial closed"); });
}

void StandInInterstitialAd::Update() {
    networks.UpdateLoad(load, "interstitial");
}

} // namespace platform
