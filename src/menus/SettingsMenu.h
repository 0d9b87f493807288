#pragma once

#include "platform/scene/Component.h"

namespace platform {
class Slider;
class Node;
} // namespace platform

namespace velmora {

// The settings screen: the music and sound volumes (applied at once and stored), the vibration flag
// (shown and changed by the ToggleController switch), the language (a row that shows the one spoken, in
// its own name, and goes on to the next shipped one when pressed; the game speaks it at once) and the reset
// of all saved data.
//
// Missing a slider it logs which and stays off: its sliders change nothing, while the stored volumes and the
// vibration flag still apply.
//
// Hooks: OnStart once per scene load: looks up the sliders, writes the volume defaults on a fresh store and
// applies the stored volumes. Its node must be active at the scene load and come before the music player's,
// so that a new player's first music request already reads full volume, and before the switch's.
class SettingsMenu : public platform::Component {
  public:
    // Puts the class-level (static) state back as at launch (the registration's reset).
    static void ResetClassState();

    platform::Slider* musicSlider = nullptr;
    platform::Slider* soundSlider = nullptr;
    platform::Node* languageLabel = nullptr; // optional: its texts (a label and its shadow) show the language

    // The phone vibrates on a crash.
    static inline bool isVibration = false;

    void ChangeMusicVolume(float value);
    void ChangeSoundVolume(float value);
    // Deletes every saved key, stops what would write old values back and reloads the game scene as
    // on a first launch.
    void ResetGame();
    // Bound to the vibration switch's tap: on a computer that cannot vibrate, turning vibration on
    // opens the not-supported notice.
    void CheckVibration();
    // Bound to the language row: speaks the next shipped language and stores the choice.
    void NextLanguage();

  protected:
    void OnStart() override;

  private:
    void ShowLanguage();
};

} // namespace velmora
