#pragma once

#include "platform/audio/AudioDevice.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct Mix_Chunk;
struct _Mix_Music;

namespace platform {

class Log;

// Sound through SDL2_mixer: effects are decoded once into memory and mixed on channels, music is
// streamed from its file as it plays. When no sound device opens, it falls back to SDL's dummy audio driver
// so the game keeps running (silently). Set SDL_AUDIODRIVER to choose the driver.
class MixerAudioDevice : public AudioDevice {
  public:
    explicit MixerAudioDevice(Log& log);
    ~MixerAudioDevice() override;
    MixerAudioDevice(const MixerAudioDevice&) = delete;
    MixerAudioDevice& operator=(const MixerAudioDevice&) = delete;

    bool IsOpen() const { return open; }
    // The SDL audio driver in use ("pulseaudio", "alsa", "dummy", ...).
    std::string Driver() const;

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

    void SetPaused(bool paused) override;

    void Expect(const std::filesystem::path& file) override;
    void Arrived(const std::filesystem::path& file) override;

  private:
    bool Open();
    int ChannelOf(int voice) const;
    Mix_Chunk* Chunk(const std::string& clip, const std::filesystem::path& file);
    _Mix_Music* Music(const std::string& clip, const std::filesystem::path& file);

    Log& log;
    bool open = false;
    std::map<std::string, Mix_Chunk*> chunks;
    std::map<std::string, _Mix_Music*> music;
    std::vector<int> channelVoice;
    int nextVoice = 1;
    bool paused = false;
    std::set<std::filesystem::path> coming;
    // The music asked for while its file was on its way: it starts when the file arrives.
    struct Waiting {
        std::string clip;
        std::filesystem::path file;
        bool loop = false;
    };
    std::optional<Waiting> waiting;
};

} // namespace platform
