/*
 * Answers readiness for every placement from one shared switch and reports the outcome of a show
 * through the caller's callback, refused shows included.
 */
#include "platform/ads/internal/StandInOrvex.h"

#include "platform/ads/StandInAdNetworks.h"

namespace platform {

namespace {

// Prints before calling back, so this line precedes anything the callback prints; an empty
// callback is skipped.
void Deliver(StandInAdNetworks& networks, const ShowOptions& options, ShowResult result) {
    networks.Print("AD orvex result " + std::string(ShowResultName(result)));
    if (options.resultCallback) {
        options.resultCallback(result);
    }
}

} // namespace

bool StandInOrvex::IsReady(const std::string&) {
    return networks.PlacementReady();
}

void StandInOrvex::Show(const std::string& placementId, ShowOptions options) {
    std::string refused;
    if (!networks.PlacementReady()) {
        refused = " notready";
    } else if (networks.ScreenBusy()) {
        refused = " busy";
    }
    networks.Print("AD orvex show " + placementId + refused);
    StandInAdNetworks& kept = networks; // the ad object may be gone when the result arrives
    if (!refused.empty()) {
        // A refusal goes through Defer instead of calling back from inside Show. The options are
        // captured by copy because the parameter ends with this call.
        networks.Defer([&kept, options] { Deliver(kept, options, ShowResult::Failed); });
        return;
    }
    networks.ShowScreen(AdScreen::Video, "orvex",
                        [&kept, options](ShowResult result) { Deliver(kept, options, result); });
}

} // namespace platform
