#include "platform/ads/internal/StandInOrvex.h"

#include "platform/ads/StandInAdNetworks.h"

namespace platform {

namespace {

void Deliver(StandInAdNetworks& networks, const ShowOptions& options, ShowResult result) {
    networks.Print("AD orvex result " + std::string(ShowResultName(result)));
    if (options.resultCallback) {
        options.resultCallback(result);
    }
}

} // namespace

bool StandInOrvex::IsReady(const std::string&) {
    return networks_.PlacementReady();
}

void StandInOrvex::Show(const std::string& placementId, ShowOptions options) {
    std::string refused;
    if (!networks_.PlacementReady()) {
        refused = " notready";
    } else if (networks_.ScreenBusy()) {
        refused = " busy";
    }
    networks_.Print("AD orvex show " + placementId + refused);
    StandInAdNetworks& networks = networks_;
    if (!refused.empty()) {
        networks_.Defer([&networks, options] { Deliver(networks, options, ShowResult::Failed); });
        return;
    }
    networks_.ShowScreen(AdScreen::Video, "orvex",
                         [&networks, options](ShowResult result) { Deliver(networks, options, result); });
}

} // namespace platform
