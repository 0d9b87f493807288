#pragma once

#include "platform/scene/Component.h"

namespace platform {
class AudioSource;
}

namespace velmora {

// Plays one music clip at a time, cross-fading on every change.
class GameMusic : public platform::Component {
  public:
    static inline platform::AudioSource* source = nullptr;

    void StartMenuMusic();
    void StartGameMusic();
    void StartPauseMusic();
    void StopMusic();
    static void ChangeVolume(float value);
};

} // namespace velmora
