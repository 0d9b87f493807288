#pragma once

#include <filesystem>
#include <string>

namespace platform {

// Where sound goes. Sound effects play on voices, any number at once, each with its own volume; the
// music track is one streamed clip at a time. Clips are named by resource path (`clip`, for messages
// and traces) and come with the file that holds them. Volumes are 0..1. A clip that cannot be played
// is logged and plays as silence; nothing here fails.
class AudioDevice {
  public:
    virtual ~AudioDevice() = default;

    // Starts a sound and returns its voice (0 when it could not start); voices are never reused.
    virtual int PlaySound(const std::string& clip, const std::filesystem::path& file, float volume,
                          bool loop) = 0;
    virtual void SetSoundVolume(int voice, float volume) = 0;
    virtual void StopSound(int voice) = 0;
    virtual bool IsSoundPlaying(int voice) const = 0;

    // Replaces the music track and plays it from the start.
    virtual void PlayMusic(const std::string& clip, const std::filesystem::path& file, float volume,
                           bool loop) = 0;
    virtual void SetMusicVolume(float volume) = 0;
    virtual void StopMusic() = 0;
    virtual bool IsMusicPlaying() const = 0;

    // Holds every sound and the music where they are (the game is in the background) and resumes them.
    virtual void SetPaused(bool paused) = 0;

    // A file on its way (a web page downloads the music after the first frame): a sound of it does not
    // play, music of it waits silently and starts when Arrived names the file. No error either way.
    virtual void Expect(const std::filesystem::path& /*file*/) {}
    virtual void Arrived(const std::filesystem::path& /*file*/) {}
};

} // namespace platform
