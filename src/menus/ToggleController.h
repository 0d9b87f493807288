#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Types.h"

namespace platform {
class Image;
class Node;
class OpacityGroup;
class Rect;
} // namespace platform

namespace velmora {

// The animated on/off switch of the settings screen, wired to the vibration flag: it shows the flag,
// animates a change when tapped and, when the animation ends, flips and stores the flag. Expected: a Rect
// on its node, the four references set, a Rect on the knob and an OpacityGroup on each icon; a switch
// missing one logs which and stays off (it shows nothing and a tap animates nothing).
//
// Hooks: OnCreate once (measures the switch and the knob); OnStart once (shows the flag at once, and
// starts the shared progress afresh); OnFrame every frame (animates while switching). The settings
// screen's first activation must come before the switch's, so that the flag has been read.
class ToggleController : public platform::Component {
  public:
    // Puts the class-level (static) state back as at launch (the registration's reset).
    static void ResetClassState();

    platform::Color onColorBg{0.18f, 0.7f, 0.29f, 1.0f};
    platform::Color offColorBg{0.6f, 0.62f, 0.66f, 1.0f};
    platform::Image* toggleBgImage = nullptr;
    platform::Node* handle = nullptr;
    platform::Node* onIcon = nullptr;
    platform::Node* offIcon = nullptr;
    float speed = 1.0f;        // progress per second per step; an animation lasts about 1 / (4 x speed) s
    float handleOffset = 0.0f; // inset of the knob from either end

    // The switch's tap control.
    void Switching();
    // One frame of the animation away from `toggleStatus` (the state being left).
    void Toggle(bool toggleStatus);

    bool IsSwitching() const { return switching; }
    static float Progress() { return t; }

  protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame(float dt) override;

  private:
    // Each step first advances the shared progress by speed x the frame time, then interpolates.
    platform::Color SmoothColor(platform::Color start, platform::Color end);
    void Transparency(platform::OpacityGroup& icon, float start, float end);
    void SmoothMove(float startX, float endX);
    void StopSwitching();
    void ShowState(bool on);

    // Its parts, all required with the four fields above: found on creation.
    platform::Rect* toggle = nullptr;
    platform::Rect* handleTransform = nullptr;
    platform::OpacityGroup* onFade = nullptr;  // on onIcon
    platform::OpacityGroup* offFade = nullptr; // on offIcon
    float handleSize = 0.0f;
    float onPosX = 0.0f;
    float offPosX = 0.0f;
    static inline float t = 0.0f; // shared by every switch
    bool switching = false;
    float frameTime = 0.0f; // of the frame being animated
};

} // namespace velmora
