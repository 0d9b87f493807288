#pragma once

#include "platform/scene/Component.h"

#include <string>

namespace platform {
class AudioSource;
}

namespace velmora {

// Plays the game's sound effects once each on the audio source of its node; effects may overlap.
//
// Hooks: OnStart once (takes the source). Place its node before the settings screen, whose first
// activation sets the effects volume through ChangeVolume.
class GameSounds : public platform::Component {
  public:
    // Puts the class-level (static) state back as at launch (the registration's reset).
    static void ResetClassState();

    static inline platform::AudioSource* source = nullptr;

    ~GameSounds() override;

    // The one way to play a sound effect (a resource path such as "Audio/Sounds/CarCrash.wav").
    static void Play(const std::string& clip);
    // The button click; bound to UI buttons.
    void ButtonClicked();
    // Sets the effects source's volume (the settings screen's sound slider).
    static void ChangeVolume(float value);

  protected:
    void OnStart() override;

  private:
    platform::AudioSource* ownSource = nullptr; // the one this component published in `source`
};

} // namespace velmora
