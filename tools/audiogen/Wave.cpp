/*
 * Creates, measures and reshapes clips of float samples in memory, then writes them out as 16-bit
 * WAV or Ogg Vorbis. The left channel sets the frame count and a non-empty right channel makes a
 * clip stereo, so the fades and both savers index the two by one counter and need them equally
 * long. Shaping changes the samples in place, so the order of calls matters: removing the mean or
 * fading after normalising can move the peak off its target. Both savers build the complete file
 * in a byte vector before opening the path, so an encoder that fails to set up leaves an existing
 * file untouched.
 */
#include "audiogen/Wave.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string_view>

#include <vorbis/vorbisenc.h>

namespace velmora::audiogen {

namespace {

void PutText(std::vector<char>& out, std::string_view text) {
    out.insert(out.end(), text.begin(), text.end());
}

// Shifting out the low byte first gives the same file on any host: 44100 (0xAC44) in 4 bytes
// becomes 44 AC 00 00. With 2 bytes the upper half of the value is dropped.
void PutLittleEndian(std::vector<char>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
    }
}

// Clamping comes first because a sample of 1.5 would scale to about 49150, beyond 16 bits. The
// range is symmetric, -32767 to 32767.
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

// With zero frames the right channel stays empty, so the result counts as mono.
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

// Pools the samples of both channels into one mean, so a stereo clip with two identical channels
// measures the same as its mono version. An empty clip gives 0 instead of dividing by zero.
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

// One gain for both channels keeps the stereo balance. For -20 dBFS the target is 0.1, so a peak
// of 0.5 gives a gain of 0.2. A silent clip is left alone, as its peak cannot be divided by.
void Wave::NormalisePeak(double dbfs) {
    const float peak = Peak();
    if (peak > 0.0f) {
        Scale(static_cast<float>(std::pow(10.0, dbfs / 20.0)) / peak);
    }
}

void Wave::FadeIn(double seconds) {
    // A ramp longer than the clip shrinks to fit it. `seconds` must not be negative, since it is
    // converted to an unsigned count.
    const std::size_t length = std::min(Frames(), static_cast<std::size_t>(seconds * SampleRate));
    for (std::size_t i = 0; i < length; ++i) {
        // Over four frames the gains are 0, 0.25, 0.5 and 0.75, so the next, untouched frame
        // continues the ramp at 1.
        const float gain = static_cast<float>(i) / static_cast<float>(length);
        left[i] *= gain;
        if (IsStereo()) {
            right[i] *= gain;
        }
    }
}

void Wave::FadeOut(double seconds) {
    const std::size_t length = std::min(Frames(), static_cast<std::size_t>(seconds * SampleRate));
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

// Each channel loses its own mean. This also shifts samples that were zero, so fades belong after
// it.
void Wave::RemoveMean() {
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
    // The RIFF size leaves out its own 8 bytes of tag and size: 44 header bytes less 8 is 36.
    PutLittleEndian(bytes, 36 + dataBytes, 4);
    PutText(bytes, "WAVE");
    PutText(bytes, "fmt ");
    PutLittleEndian(bytes, 16, 4);
    PutLittleEndian(bytes, 1, 2); // integer PCM
    PutLittleEndian(bytes, channels, 2);
    PutLittleEndian(bytes, SampleRate, 4);
    // Bytes per second, then bytes per frame: 176400 and 4 in stereo.
    PutLittleEndian(bytes, SampleRate * channels * 2, 4);
    PutLittleEndian(bytes, channels * 2, 2);
    PutLittleEndian(bytes, 16, 2);
    PutText(bytes, "data");
    PutLittleEndian(bytes, dataBytes, 4);
    for (std::size_t i = 0; i < Frames(); ++i) {
        // Frames are interleaved, left before right. The unsigned cast keeps the two's complement
        // bits, so -2 is stored as FE FF.
        PutLittleEndian(bytes, static_cast<std::uint16_t>(ToPcm(left[i])), 2);
        if (IsStereo()) {
            PutLittleEndian(bytes, static_cast<std::uint16_t>(ToPcm(right[i])), 2);
        }
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

namespace {

// The encoder's state, released in the right order however encoding ends.
struct VorbisEncoder {
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state stream{};
    bool ready = false;

    VorbisEncoder(int channels, float quality, int serial) {
        vorbis_info_init(&info);
        // On failure only `info` has been initialised, and `ready` stays false so that the
        // destructor clears nothing else.
        if (vorbis_encode_init_vbr(&info, channels, SampleRate, quality) != 0) {
            return;
        }
        vorbis_comment_init(&comment);
        vorbis_analysis_init(&dsp, &info);
        vorbis_block_init(&dsp, &block);
        ogg_stream_init(&stream, serial);
        ready = true;
    }
    ~VorbisEncoder() {
        if (ready) {
            // Teardown reverses the setup, because the block depends on the analysis state and
            // that state on `info`.
            ogg_stream_clear(&stream);
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
            vorbis_comment_clear(&comment);
        }
        vorbis_info_clear(&info);
    }
    // A copy would make two destructors free the same library memory.
    VorbisEncoder(const VorbisEncoder&) = delete;
    VorbisEncoder& operator=(const VorbisEncoder&) = delete;

    // Moves every finished page (all of them with `flush`) to the end of `out`.
    void TakePages(std::vector<char>& out, bool flush) {
        ogg_page page;
        while ((flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) != 0) {
            // The page points into memory owned by the stream, so its bytes are copied before the
            // next page is requested.
            out.insert(out.end(), page.header, page.header + page.header_len);
            out.insert(out.end(), page.body, page.body + page.body_len);
        }
    }

    // Encodes what the analysis has buffered into packets and pages.
    void Drain(std::vector<char>& out) {
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            // No packet is taken here because the bitrate manager collects the block and hands out
            // the packets below.
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                TakePages(out, false);
            }
        }
    }
};

} // namespace

bool Wave::SaveOgg(const std::filesystem::path& path, float quality, int serial) const {
    const int channels = IsStereo() ? 2 : 1;
    VorbisEncoder encoder(channels, quality, serial);
    if (!encoder.ready) {
        return false;
    }
    std::vector<char> bytes;
    ogg_packet identification;
    ogg_packet comments;
    ogg_packet codebooks;
    // A Vorbis stream must open with these three header packets, in this order.
    vorbis_analysis_headerout(&encoder.dsp, &encoder.comment, &identification, &comments, &codebooks);
    ogg_stream_packetin(&encoder.stream, &identification);
    ogg_stream_packetin(&encoder.stream, &comments);
    ogg_stream_packetin(&encoder.stream, &codebooks);
    encoder.TakePages(bytes, true); // the audio starts on a page of its own
    constexpr std::size_t kBlock = 4096;
    for (std::size_t at = 0; at < Frames(); at += kBlock) {
        // The last block may be shorter: 10000 frames go in as 4096, 4096 and 1808.
        const std::size_t count = std::min(kBlock, Frames() - at);
        float** buffer = vorbis_analysis_buffer(&encoder.dsp, static_cast<int>(count));
        std::copy_n(left.begin() + static_cast<std::ptrdiff_t>(at), count, buffer[0]);
        if (IsStereo()) {
            std::copy_n(right.begin() + static_cast<std::ptrdiff_t>(at), count, buffer[1]);
        }
        vorbis_analysis_wrote(&encoder.dsp, static_cast<int>(count));
        encoder.Drain(bytes);
    }
    vorbis_analysis_wrote(&encoder.dsp, 0); // the end of the clip: its last page counts every frame
    encoder.Drain(bytes);
    // Writes out the packets still waiting in a partly filled page.
    encoder.TakePages(bytes, true);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

} // namespace velmora::audiogen
