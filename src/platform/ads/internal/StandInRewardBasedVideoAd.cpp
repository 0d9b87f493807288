/*
 * Takes the rewarded video from request to close: LoadAd starts a timed load, Update passes it to
 * the networks to complete, Show spends it and opens the video screen, and End receives the
 * result. Only a Finished result runs the reward handlers; the closed handlers follow whatever the
 * result.
 */
#include "platform/ads/internal/StandInRewardBasedVideoAd.h"

#include "platform/ads/StandInAdNetworks.h"

namespace platform {

void StandInRewardBasedVideoAd::LoadAd(const AdRequest&, const std::string& adUnitId) {
    networks.Print("AD admob rewarded request " + adUnitId);
    load.Start(networks.Now(), networks.GetTiming().loadDelay);
}

void StandInRewardBasedVideoAd::Show() {
    if (!load.Loaded()) {
        networks.Print("AD admob rewarded show notloaded");
        return;
    }
    if (networks.ScreenBusy()) {
        networks.Print("AD admob rewarded show busy");
        return;
    }
    // Spent only after both checks, so a show refused as busy leaves the loaded ad for another
    // try.
    load.Consume();
    networks.Print("AD admob rewarded show");
    networks.ShowScreen(AdScreen::Video, "admob", [this](ShowResult result) { End(result); });
}

void StandInRewardBasedVideoAd::End(ShowResult result) {
    switch (result) {
    case ShowResult::Finished: {
        networks.Print("AD admob rewarded reward");
        auto handlers = onAdRewarded; // a handler may attach another while they run
        for (auto& handler : handlers) {
            if (handler) {
                handler(*this, kReward);
            }
        }
        break;
    }
    case ShowResult::Skipped:
        networks.Print("AD admob rewarded skipped");
        break;
    case ShowResult::Failed:
        networks.Print("AD admob rewarded failed");
        break;
    }
    // Copied for the same reason as the reward list.
    auto closed = onAdClosed;
    for (auto& handler : closed) {
        if (handler) {
            handler(*this);
        }
    }
}

void StandInRewardBasedVideoAd::Update() {
    networks.UpdateLoad(load, "rewarded");
}

} // namespace platform
