// Checks the audio that the build synthesises into the resources folder.

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace velmora::test {
namespace {

// Decodes the generated sound files back into plain samples and checks that they can be played,
// have sensible length and level, and loop smoothly. Both readers yield the same structure of
// interleaved 16-bit samples, so the checks need not care whether a clip came from WAV or Ogg
// Vorbis. A reader reports a file it cannot use as nullopt, and the tests assert on that before
// touching the samples. The files must already be in the resources folder, since nothing here
// creates them.
struct WavClip {
    int channels = 0;
    int sampleRate = 0;
    std::vector<std::int16_t> samples; // interleaved

    std::size_t Frames() const {
        return channels == 0 ? 0 : samples.size() / static_cast<std::size_t>(channels);
    }
    double Seconds() const { return static_cast<double>(Frames()) / sampleRate; }
    // There is no bounds check, so frame must be below Frames() and channel below channels. Frame
    // 3, channel 1 of a stereo clip is samples[3 * 2 + 1], the eighth value.
    std::int16_t At(std::size_t frame, int channel) const {
        return samples[frame * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)];
    }
};

std::uint32_t ReadLittleEndian(const std::vector<char>& bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        // Going through unsigned char keeps bytes of 0x80 and above from sign-extending over the
        // higher bits. The bytes 44 AC give 0x44 | 0xAC << 8 = 44100.
        value |=
            static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]))
            << (8 * i);
    }
    return value;
}

// Reads a 16-bit PCM WAV file chunk by chunk; nullopt for anything else or a truncated file.
std::optional<WavClip> ReadWav(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // The size test comes first because the two tag comparisons read bytes 0 to 11.
    if (bytes.size() < 12 || std::string(bytes.data(), 4) != "RIFF" ||
        std::string(bytes.data() + 8, 4) != "WAVE") {
        return std::nullopt;
    }
    WavClip clip;
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string id(bytes.data() + at, 4);
        const std::uint32_t size = ReadLittleEndian(bytes, at + 4, 4);
        const std::size_t body = at + 8;
        // Checked before any field of the chunk is read, so the code below may rely on the whole
        // body being present.
        if (body + size > bytes.size()) {
            return std::nullopt;
        }
        // The fields used below end at body + 15, hence the minimum of 16; longer format chunks
        // are accepted and their extra bytes ignored.
        if (id == "fmt " && size >= 16) {
            const bool pcm16 =
                ReadLittleEndian(bytes, body, 2) == 1 && ReadLittleEndian(bytes, body + 14, 2) == 16;
            clip.channels = static_cast<int>(ReadLittleEndian(bytes, body + 2, 2));
            clip.sampleRate = static_cast<int>(ReadLittleEndian(bytes, body + 4, 4));
            if (!pcm16 || clip.channels < 1 || clip.channels > 2 ||
                ReadLittleEndian(bytes, body + 12, 2) != static_cast<std::uint32_t>(2 * clip.channels)) {
                return std::nullopt;
            }
            haveFormat = true;
        } else if (id == "data" && haveFormat) {
            // A data chunk is only taken after a valid format chunk, so channels is 1 or 2 and the
            // divisor is never zero. A stereo chunk of 10 bytes leaves 10 % 4 = 2 and is refused
            // as ending in mid-frame.
            if (size % static_cast<std::uint32_t>(2 * clip.channels) != 0) {
                return std::nullopt;
            }
            clip.samples.resize(size / 2);
            for (std::size_t i = 0; i < clip.samples.size(); ++i) {
                clip.samples[i] = static_cast<std::int16_t>(ReadLittleEndian(bytes, body + 2 * i, 2));
            }
            return clip;
        }
        at = body + size + (size % 2); // chunks are padded to an even length
    }
    return std::nullopt;
}

// Decodes an Ogg Vorbis file whole into 16-bit samples; nullopt for anything else.
std::optional<WavClip> ReadOgg(const std::filesystem::path& path) {
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0) {
        return std::nullopt;
    }
    // The info belongs to the open decoder, so its values are copied out before ov_clear.
    const vorbis_info* info = ov_info(&file, -1);
    WavClip clip;
    clip.channels = info->channels;
    clip.sampleRate = static_cast<int>(info->rate);
    char buffer[8192];
    int section = 0;
    long got = 0;
    // The arguments ask for little-endian, two-byte, signed samples. One call may return less than
    // a full buffer; 0 means the end and a negative value an error.
    while ((got = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &section)) > 0) {
        for (long i = 0; i + 1 < got; i += 2) {
            clip.samples.push_back(static_cast<std::int16_t>(static_cast<unsigned char>(buffer[i]) |
                                                             static_cast<unsigned char>(buffer[i + 1]) << 8));
        }
    }
    ov_clear(&file);
    // Tested after ov_clear so that a failed decode releases the decoder too.
    if (got < 0 || clip.channels < 1 || clip.channels > 2) {
        return std::nullopt;
    }
    return clip;
}

const std::filesystem::path Audio = std::filesystem::path(VELMORA_RESOURCES) / "Audio";

// These names must match the effect table in tools/AudioGen.cpp, which builds the file names from
// them.
const std::vector<std::string> Effects{"ButtonClick", "CarSwitchLane", "CarJump", "CarCrash", "CarHonk",
                                       "CarBoost",    "Pickup",        "Reward",  "Unlocked", "Completed"};
const std::vector<std::string> Songs{"Menu", "Pause", "Game1", "Game2", "Game3"};

TEST(GeneratedAudio, EveryClipIsPlayableAndOfTheRightLength) {
    for (const std::string& name : Effects) {
        SCOPED_TRACE(name);
        const std::optional<WavClip> clip = ReadWav(Audio / "Sounds" / (name + ".wav"));
        ASSERT_TRUE(clip.has_value());
        EXPECT_EQ(clip->channels, 1);
        EXPECT_TRUE(clip->sampleRate == 44100 || clip->sampleRate == 22050);
        EXPECT_GE(clip->Seconds(), 0.05);
        EXPECT_LE(clip->Seconds(), 1.5);
        // starts and ends in silence (no click), and is neither silent nor clipped
        EXPECT_LE(std::abs(clip->At(0, 0)), 100);
        EXPECT_LE(std::abs(clip->At(clip->Frames() - 1, 0)), 100);
        const auto [low, high] = std::minmax_element(clip->samples.begin(), clip->samples.end());
        // Working in int lets a lowest sample of -32768 count as a peak of 32768, which then fails
        // the clipping check.
        const int peak = std::max(-static_cast<int>(*low), static_cast<int>(*high));
        EXPECT_GT(peak, 32767 / 4);
        EXPECT_LT(peak, 32767);
    }
    for (const std::string& name : Songs) {
        SCOPED_TRACE(name);
        // songs stream from Ogg Vorbis files a tenth of their WAV size
        const std::filesystem::path file = Audio / "Music" / (name + ".ogg");
        const std::optional<WavClip> clip = ReadOgg(file);
        ASSERT_TRUE(clip.has_value());
        EXPECT_FALSE(std::filesystem::exists(Audio / "Music" / (name + ".wav")));
        EXPECT_TRUE(clip->sampleRate == 44100 || clip->sampleRate == 22050);
        EXPECT_GE(clip->Seconds(), 30.0);
        // Size of the same samples as uncompressed 16-bit data: 30 s of stereo at 44100 Hz is
        // 5292000 bytes, so the Ogg file must stay below 882000.
        const double wavBytes = clip->Seconds() * clip->sampleRate * clip->channels * 2;
        EXPECT_LT(static_cast<double>(std::filesystem::file_size(file)), wavBytes / 6);
    }
}

TEST(GeneratedAudio, MusicLoopsWithoutAJumpOrOffset) {
    for (const std::string& name : Songs) {
        SCOPED_TRACE(name);
        const std::optional<WavClip> clip = ReadOgg(Audio / "Music" / (name + ".ogg"));
        ASSERT_TRUE(clip.has_value());
        ASSERT_GT(clip->Frames(), 1u);
        for (int channel = 0; channel < clip->channels; ++channel) {
            // The step from the last sample back to the first must look like an ordinary step inside the
            // music: a note cut at the loop's end or a level mismatch would make it one of the largest 1%.
            std::vector<int> steps;
            double sum = 0.0;
            for (std::size_t i = 1; i < clip->Frames(); ++i) {
                steps.push_back(std::abs(clip->At(i, channel) - clip->At(i - 1, channel)));
                sum += clip->At(i, channel);
            }
            // Only the element at the 99% position has to be in sorted place, so a full sort is
            // not needed. With 1000 steps that is index 990, leaving nine steps at or above it.
            std::nth_element(steps.begin(),
                             steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 99 / 100),
                             steps.end());
            const int largeStep = steps[steps.size() * 99 / 100];
            const int seam = std::abs(clip->At(0, channel) - clip->At(clip->Frames() - 1, channel));
            EXPECT_LE(seam, largeStep) << "channel " << channel;
            EXPECT_LT(std::abs(sum / static_cast<double>(clip->Frames())), 30.0)
                << "DC offset, channel " << channel;
        }
    }
}

} // namespace
} // namespace velmora::test
