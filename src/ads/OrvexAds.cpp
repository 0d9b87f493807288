/*
 * Asks the network for one rewarded video and turns the result into state that the poll in
 * RewardedVideo reads. A finished video raises adIsFinished; a refusal or early end goes through
 * NotWatched. Nothing is paid here: Check picks either up on its next look.
 */
#include "ads/OrvexAds.h"

#include "ads/RewardedVideo.h"
#include "config/DisplayLog.h"
#include "config/Initialization.h"

#include "platform/ads/AdNetworks.h"
#include "platform/engine/Engine.h"
#include "platform/scene/TypeRegistry.h"

namespace velmora {

namespace {
const platform::ClassStateReset classStateReset{"OrvexAds", &OrvexAds::ResetClassState};
} // namespace

void OrvexAds::ShowRewardedAd() {
    // Switched off, the network is not set up on the device: nothing is ready to show.
    if (!Initialization::Config().general.orvexAdsActive) {
        // Show still comes here with the switch off when adVideoReward is off too. Without this
        // report Check would keep returning Waiting.
        RewardedVideo::NotWatched(RewardedVideo::Missed::NoVideo);
        return;
    }
    if (!Initialization::isConnected) {
        // Records Offline itself, so the poll ends without a separate NotWatched call.
        RewardedVideo::ShowNoConnection();
        return;
    }
    platform::Engine* engine = platform::Engine::Current();
    if (engine == nullptr || engine->services.ads == nullptr) {
        RewardedVideo::NotWatched(RewardedVideo::Missed::NoVideo);
        return;
    }
    platform::OrvexNetwork& orvex = engine->services.ads->Orvex();
    if (!orvex.IsReady(kPlacement) || engine->services.ads->FullScreenAdShowing()) {
        RewardedVideo::NotWatched(RewardedVideo::Missed::NoVideo);
        return;
    }
    platform::ShowOptions options;
    options.resultCallback = &OrvexAds::HandleShowResult;
    orvex.Show(kPlacement, std::move(options));
}

void OrvexAds::HandleShowResult(platform::ShowResult result) {
    switch (result) {
    case platform::ShowResult::Failed:
        DisplayLog("<b>(OrvexAds)</b> The ad failed to be shown.");
        // A failure counts as Skipped, so NoticeText returns "video.skipped" for it, not
        // "video.none".
        RewardedVideo::NotWatched(RewardedVideo::Missed::Skipped);
        break;
    case platform::ShowResult::Skipped:
        DisplayLog("<b>(OrvexAds)</b> The ad was skipped before reaching the end.");
        RewardedVideo::NotWatched(RewardedVideo::Missed::Skipped);
        break;
    case platform::ShowResult::Finished:
        DisplayLog("<b>(OrvexAds)</b> The ad was successfully shown.");
        adIsFinished = true;
        break;
    }
}

void OrvexAds::ResetClassState() {
    // RewardedVideo's own reset does not touch this flag.
    adIsFinished = false;
}

} // namespace velmora
