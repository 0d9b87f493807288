/*
 * Logs each banner call through the networks' Print and keeps the load and the two flags from
 * which Visible() is worked out.
 */
#include "platform/ads/internal/StandInBannerView.h"

#include "platform/ads/StandInAdNetworks.h"

namespace platform {

StandInBannerView::StandInBannerView(StandInAdNetworks& networks, std::string adUnitId)
    : networks(networks), adUnitId(std::move(adUnitId)) {}

void StandInBannerView::LoadAd(const AdRequest&) {
    networks.Print("AD admob banner request " + adUnitId);
    // A request after Destroy() is still logged but starts no load; nothing here clears destroyed.
    if (!destroyed) {
        load.Start(networks.Now(), networks.GetTiming().loadDelay);
    }
}

void StandInBannerView::Hide() {
    networks.Print("AD admob banner hide");
    hidden = true;
}

void StandInBannerView::Show() {
    networks.Print("AD admob banner show");
    hidden = false;
}

void StandInBannerView::Destroy() {
    networks.Print("AD admob banner destroy");
    destroyed = true;
}

void StandInBannerView::Update() {
    networks.UpdateLoad(load, "banner");
}

} // namespace platform
