#pragma once

#include "platform/scene/Component.h"

#include <string>

namespace platform {
class AudioSource;
}

namespace velmora {

// Plays the game's sound effects; effects may overlap.
class GameSounds : public platform::Component {
  public:
    static inline platform::AudioSource* source = nullptr;

    // The one way to play a sound effect (a resource path such as "Audio/Sounds/CarCrash.wav").
    static void Play(const std::string& clip);
    static void ChangeVolume(float value);
};

} // namespace velmora
