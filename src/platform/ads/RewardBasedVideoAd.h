#pragma once

#include "platform/ads/AdRequest.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {

// What the network says the player earned by watching a video to the end.
struct Reward {
    std::string type;
    double amount = 0.0;
};

// The network's single shared rewarded-video object (reached through AdMobNetwork::RewardBasedVideo()).
// One load gives one show; the video can be loaded again while one is on screen.
class RewardBasedVideoAd {
  public:
    using RewardHandler = std::function<void(RewardBasedVideoAd& sender, const Reward& reward)>;
    using ClosedHandler = std::function<void(RewardBasedVideoAd& sender)>;

    virtual ~RewardBasedVideoAd() = default;

    // Called in attach order, on the main loop during a tick, when the player has earned the reward.
    // Attaching the same handler again makes it run again. The object outlives scene loads, so a handler
    // must not capture anything a scene load destroys (bind a static function).
    std::vector<RewardHandler> onAdRewarded;
    // Called in attach order when a shown video has left the screen, however it ended (watched, skipped
    // or failed); after the reward handlers of a watched one. The same rules as onAdRewarded.
    std::vector<ClosedHandler> onAdClosed;

    virtual void LoadAd(const AdRequest& request, const std::string& adUnitId) = 0;
    virtual bool IsLoaded() const = 0;
    // Shows the loaded video; does nothing when none is loaded.
    virtual void Show() = 0;
};

} // namespace platform
