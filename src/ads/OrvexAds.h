#pragma once

namespace velmora {

// The second network's rewarded videos. Only the operations the run calls are here yet.
class OrvexAds {
  public:
    // Set when a video of this network was watched to the end; cleared by the poll that pays.
    static inline bool adIsFinished = false;

    // Shows the placement "rewardedVideo" when it is ready and the game is online.
    static void ShowRewardedAd();
};

} // namespace velmora
