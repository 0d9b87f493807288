#pragma once

#include "platform/scene/Component.h"

#include <string>
#include <utility>
#include <vector>

namespace platform {

class AudioDevice;

// Plays audio clips (AudioClip.h) through the engine's audio device; silent when there is none. A source
// with `music` set plays its clip on the music track (streamed, one at a time); others play sound
// effects. Disabling the source stops it.
class AudioSource : public Component {
  public:
    std::string clip;
    float volume = 1.0f; // kept within 0..1 by SetVolume
    bool loop = false;
    bool playOnEnable = false;
    bool music = false;

    float Volume() const;
    // Clamps to 0..1 and applies the volume to what this source is playing (one-shots keep their scale).
    void SetVolume(float value);
    void SetClip(std::string value) { clip = std::move(value); }
    // Plays `clip` from its start, replacing what the source itself was playing.
    void Play();
    // Plays another clip once over whatever plays, at the source's volume times `volumeScale` (1 when
    // not given).
    void PlayOneShot(const std::string& oneShot, float volumeScale);
    void PlayOneShot(const std::string& oneShot) { PlayOneShot(oneShot, 1.0f); }
    // Stops the clip and the one-shots.
    void Stop();
    // Whether the source's own clip is playing (one-shots not counted).
    bool IsPlaying() const;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    AudioDevice* Device() const;

    int voice = 0;
    bool musicStarted = false;
    std::vector<std::pair<int, float>> oneShots; // voice, volume scale
};

} // namespace platform
