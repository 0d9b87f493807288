#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

namespace velmora::audiogen {

inline constexpr int SampleRate = 44100;

// A clip of float samples (full scale is 1.0); mono clips leave `right` empty.
struct Wave {
    std::vector<float> left;
    std::vector<float> right;

    static Wave Mono(std::size_t frames);
    static Wave Stereo(std::size_t frames);

    bool IsStereo() const { return !right.empty(); }
    std::size_t Frames() const { return left.size(); }
    double Seconds() const { return static_cast<double>(Frames()) / SampleRate; }
    float Peak() const;
    double Rms() const;

    void Scale(float gain);
    // Scales the clip so its highest sample sits at `dbfs` (e.g. -3.0).
    void NormalisePeak(double dbfs);
    // Linear ramps from and to silence, so a clip never starts or stops with a click.
    void FadeIn(double seconds);
    void FadeOut(double seconds);
    // Removes the clip's average, so it carries no DC offset.
    void RemoveMean();

    // Writes a 16-bit PCM WAV file; false when the file cannot be written.
    bool Save(const std::filesystem::path& path) const;
    // Writes an Ogg Vorbis file at `quality` (-0.1 to 1.0; 0.3 is about 100 kbit/s in stereo) whose
    // stream serial is `serial`, so the same clip always gives the same bytes; false when it cannot.
    bool SaveOgg(const std::filesystem::path& path, float quality, int serial) const;
};

} // namespace velmora::audiogen
