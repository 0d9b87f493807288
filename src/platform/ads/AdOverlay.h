#pragma once

#include "platform/ads/AdDisplay.h"
#include "platform/scene/Component.h"

namespace platform {

class StandInAdNetworks;

// Draws the stand-in ad networks: lives on the node "Ads" under Engine::Overlay(), so it outlives scene
// loads and draws above the game. Its children, shown and hidden after every tick's routines to match
// StandInAdNetworks::Display():
//   Banner          the strip at the bottom of the screen
//   Interstitial    a full-screen panel with a "Close" control (operation Close)
//   Video           a full-screen panel with a countdown and a "Skip" control (operation Skip)
class AdOverlay : public Component {
  public:
    AdOverlay() = default;
    explicit AdOverlay(StandInAdNetworks* networks) : networks_(networks) {}

    // The controls.
    void Close();
    void Skip();

    // What the children show now.
    const AdDisplay& Shown() const { return shown_; }

  protected:
    void OnCreate() override;
    void OnAnimate(float dt) override;

  private:
    void Build();
    void Apply(const AdDisplay& display);

    StandInAdNetworks* networks_ = nullptr;
    AdDisplay shown_;
    bool built_ = false;
};

} // namespace platform
