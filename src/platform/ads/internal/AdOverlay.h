#pragma once

#include "platform/ads/AdDisplay.h"
#include "platform/scene/Component.h"

#include <string>

namespace platform {

class StandInAdNetworks;

// Draws the stand-in ad networks: lives on the node "Ads" under Engine::Overlay(), so it outlives scene
// loads and draws and takes the pointer above the game. Its children are shown, hidden and relabelled
// after every tick's routines to match StandInAdNetworks::Display():
//   Banner                the strip at the bottom edge ("Test ad"); it lets the pointer through
//   Interstitial          a dark panel over the whole screen that blocks the game: Title, Countdown, and a
//   Close
//                         button at the top-right corner (operation Close)
//   Video                 the same for a video: Title, Countdown, and a Skip button at the bottom right
//                         (operation Skip)
class AdOverlay : public Component {
  public:
    AdOverlay() = default;
    explicit AdOverlay(StandInAdNetworks* networks) : networks(networks) {}

    // The controls.
    void Close();
    void Skip();

    // What the children show now.
    const AdDisplay& Shown() const { return shown; }

    // The labels: "AdMob test video", "Reward in 3", "Closes in 3".
    static std::string TitleText(const AdDisplay& display);
    static std::string CountdownText(const AdDisplay& display);

  protected:
    void OnCreate() override;
    void OnAnimate(float dt) override;

  private:
    void Build();
    void Apply(const AdDisplay& display);

    StandInAdNetworks* networks = nullptr;
    AdDisplay shown;
    bool built = false;
};

} // namespace platform
