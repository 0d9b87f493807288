#include "platform/ads/internal/StandInRewardBasedVideoAd.h"

#include "platform/ads/StandInAdNetworks.h"

namespace platform {

void StandInRewardBasedVideoAd::LoadAd(const AdRequest&, const std::string& adUnitId) {
    networks_.Print("AD admob rewarded request " + adUnitId);
    load_.Start(networks_.Now(), networks_.GetTiming().loadDelay);
}

void StandInRewardBasedVideoAd::Show() {
    if (!load_.Loaded()) {
        networks_.Print("AD admob rewarded show notloaded");
        return;
    }
    if (networks_.ScreenBusy()) {
        networks_.Print("AD admob rewarded show busy");
        return;
    }
    load_.Consume();
    networks_.Print("AD admob rewarded show");
    networks_.ShowScreen(AdScreen::Video, "admob", [this](ShowResult result) { End(result); });
}

void StandInRewardBasedVideoAd::End(ShowResult result) {
    switch (result) {
    case ShowResult::Finished: {
        networks_.Print("AD admob rewarded reward");
        auto handlers = onAdRewarded; // a handler may attach another while they run
        for (auto& handler : handlers) {
            if (handler) {
                handler(*this, kReward);
            }
        }
        break;
    }
    case ShowResult::Skipped:
        networks_.Print("AD admob rewarded skipped");
        break;
    case ShowResult::Failed:
        networks_.Print("AD admob rewarded failed");
        break;
    }
}

void StandInRewardBasedVideoAd::Update() {
    networks_.UpdateLoad(load_, "rewarded");
}

} // namespace platform
