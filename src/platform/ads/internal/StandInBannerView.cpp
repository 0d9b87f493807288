#include "platform/ads/internal/StandInBannerView.h"

#include "platform/ads/StandInAdNetworks.h"

namespace platform {

StandInBannerView::StandInBannerView(StandInAdNetworks& networks, std::string adUnitId)
    : networks_(networks), adUnitId_(std::move(adUnitId)) {}

void StandInBannerView::LoadAd(const AdRequest&) {
    networks_.Print("AD admob banner request " + adUnitId_);
    if (!destroyed_) {
        load_.Start(networks_.Now(), networks_.GetTiming().loadDelay);
    }
}

void StandInBannerView::Hide() {
    networks_.Print("AD admob banner hide");
    hidden_ = true;
}

void StandInBannerView::Destroy() {
    networks_.Print("AD admob banner destroy");
    destroyed_ = true;
}

void StandInBannerView::Update() {
    networks_.UpdateLoad(load_, "banner");
}

} // namespace platform
