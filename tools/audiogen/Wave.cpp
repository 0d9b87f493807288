/*
 * Builds, measures and edits float clips in memory and turns them into 16-bit WAV files. The
 * factories return silence for a caller to fill, and the editing methods then change the samples
 * in place. Loops that walk frames take their length from the left channel and use the same index
 * on the right, so stereo channels must be equally long. Samples may exceed full scale while being
 * edited, because clamping happens only on saving.
 */
#include "audiogen/Wave.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string_view>

namespace velmora::audiogen {

namespace {

void PutText(std::vector<char>& out, std::string_view text) {
    out.insert(out.end(), text.begin(), text.end());
}

// Shifting puts the lowest byte first whatever the host's byte order: 44100 (0xAC44) in four bytes
// becomes 44 AC 00 00. `bytes` must not exceed 4, the width of `value`.
void PutLittleEndian(std::vector<char>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
    }
}

std::int16_t ToPcm(float sample) {
    const float clamped = std::clamp(sample, -1.0f, 1.0f);
    return static_cast<std::int16_t>(std::lround(clamped * 32767.0f));
}

} // namespace

Wave Wave::Mono(std::size_t frames) {
    Wave wave;
    wave.left.assign(frames, 0.0f);
    return wave;
}

// With zero frames the result counts as mono, since an empty right channel is what marks mono.
Wave Wave::Stereo(std::size_t frames) {
    Wave wave;
    wave.left.assign(frames, 0.0f);
    wave.right.assign(frames, 0.0f);
    return wave;
}

float Wave::Peak() const {
    float peak = 0.0f;
    for (const float s : left) {
        peak = std::max(peak, std::abs(s));
    }
    for (const float s : right) {
        peak = std::max(peak, std::abs(s));
    }
    return peak;
}

// Pools both channels into one figure: left all 1.0 with a silent right gives about 0.707.
double Wave::Rms() const {
    double sum = 0.0;
    for (const float s : left) {
        sum += static_cast<double>(s) * s;
    }
    for (const float s : right) {
        sum += static_cast<double>(s) * s;
    }
    const std::size_t count = left.size() + right.size();
    return count == 0 ? 0.0 : std::sqrt(sum / static_cast<double>(count));
}

void Wave::Scale(float gain) {
    for (float& s : left) {
        s *= gain;
    }
    for (float& s : right) {
        s *= gain;
    }
}

void Wave::NormalisePeak(double dbfs) {
    const float peak = Peak();
    if (peak > 0.0f) {
        // One gain for both channels keeps the stereo balance. For -20 dBFS the target is 0.1, so
        // a peak of 0.5 gives a gain of 0.2.
        Scale(static_cast<float>(std::pow(10.0, dbfs / 20.0)) / peak);
    }
}

void Wave::FadeIn(double seconds) {
    const std::size_t length = std::min(Frames(), static_cast<std::size_t>(seconds * SampleRate));
    for (std::size_t i = 0; i < length; ++i) {
        const float gain = static_cast<float>(i) / static_cast<float>(length);
        left[i] *= gain;
        if (IsStereo()) {
            right[i] *= gain;
        }
    }
}

void Wave::FadeOut(double seconds) {
    const std::size_t length = std::min(Frames(), static_cast<std::size_t>(seconds * SampleRate));
    // The ramp covers the last `length` frames; with four, the gains are 0.75, 0.5, 0.25 and 0.
    const std::size_t start = Frames() - length;
    for (std::size_t i = 0; i < length; ++i) {
        // reaches exactly zero on the last sample
        const float gain = static_cast<float>(length - 1 - i) / static_cast<float>(length);
        left[start + i] *= gain;
        if (IsStereo()) {
            right[start + i] *= gain;
        }
    }
}

void Wave::RemoveMean() {
    // Each channel loses its own mean. Run this before fading or normalising, as the shift moves
    // silent ends off zero and can change the peak.
    for (std::vector<float>* channel : {&left, &right}) {
        if (channel->empty()) {
            continue;
        }
        double sum = 0.0;
        for (const float s : *channel) {
            sum += s;
        }
        const auto mean = static_cast<float>(sum / static_cast<double>(channel->size()));
        for (float& s : *channel) {
            s -= mean;
        }
    }
}

bool Wave::Save(const std::filesystem::path& path) const {
    const std::uint32_t channels = IsStereo() ? 2 : 1;
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(Frames()) * channels * 2;
    std::vector<char> bytes;
    bytes.reserve(44 + dataBytes);
    PutText(bytes, "RIFF");
    // The RIFF size leaves out its own first 8 bytes, hence 36 rather than 44.
    PutLittleEndian(bytes, 36 + dataBytes, 4);
    PutText(bytes, "WAVE");
    PutText(bytes, "fmt ");
    PutLittleEndian(bytes, 16, 4);
    PutLittleEndian(bytes, 1, 2); // integer PCM
    PutLittleEndian(bytes, channels, 2);
    PutLittleEndian(bytes, SampleRate, 4);
    PutLittleEndian(bytes, SampleRate * channels * 2, 4);
    PutLittleEndian(bytes, channels * 2, 2);
    PutLittleEndian(bytes, 16, 2);
    PutText(bytes, "data");
    PutLittleEndian(bytes, dataBytes, 4);
    for (std::size_t i = 0; i < Frames(); ++i) {
        PutLittleEndian(bytes, static_cast<std::uint16_t>(ToPcm(left[i])), 2);
        if (IsStereo()) {
            PutLittleEndian(bytes, static_cast<std::uint16_t>(ToPcm(right[i])), 2);
        }
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

} // namespace velmora::audiogen
