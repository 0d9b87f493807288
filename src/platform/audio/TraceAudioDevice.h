#pragma once

#include "platform/audio/AudioDevice.h"

#include <functional>
#include <map>
#include <string>

namespace platform {

// Plays nothing and tells what it would play, one line per event through `sink`:
//   SOUND <clip>             a sound effect starts
//   MUSIC <clip> <volume>    the music track starts, or its volume changes (volume with two decimals)
// With a `clock` (seconds, the game's time) sounds and music count as playing for their clip's length;
// without one a clip that does not loop is over at once.
class TraceAudioDevice : public AudioDevice {
  public:
    using Sink = std::function<void(const std::string& line)>;
    explicit TraceAudioDevice(Sink sink = {}, std::function<double()> clock = {});

    int PlaySound(const std::string& clip, const std::filesystem::path& file, float volume,
                  bool loop) override;
    void SetSoundVolume(int voice, float volume) override;
    void StopSound(int voice) override;
    bool IsSoundPlaying(int voice) const override;

    void PlayMusic(const std::string& clip, const std::filesystem::path& file, float volume,
                   bool loop) override;
    void SetMusicVolume(float volume) override;
    void StopMusic() override;
    bool IsMusicPlaying() const override;

    void SetPaused(bool) override {}

    float SoundVolume(int voice) const;
    float MusicVolume() const { return music.volume; }
    const std::string& MusicClip() const { return music.clip; }

  private:
    struct Voice {
        std::string clip;
        double start = 0.0;
        double length = 0.0;
        bool loop = false;
        float volume = 1.0f;
        bool stopped = false;
    };
    bool Playing(const Voice& v) const;
    static double LengthOf(const std::filesystem::path& file);
    void Emit(const std::string& line) const;
    static std::string Volume(float volume);

    Sink sink;
    std::function<double()> clock;
    std::map<int, Voice> voices;
    Voice music{"", 0.0, 0.0, false, 0.0f, true};
    int nextVoice = 1;
};

} // namespace platform
