#include "platform/audio/AudioClip.h"

#include "platform/engine/Engine.h"
#include "platform/scene/ResourceFile.h"
#include "platform/scene/Resources.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace platform {

namespace {

uint32_t U32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint64_t U64(const unsigned char* p) {
    return static_cast<uint64_t>(U32(p)) | static_cast<uint64_t>(U32(p + 4)) << 32;
}

uint16_t U16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

std::vector<unsigned char> ReadAll(const std::filesystem::path& file) {
    std::string bytes;
    std::string why;
    if (!ReadResourceFile(file, bytes, why)) {
        return {};
    }
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

double WavLength(const std::vector<unsigned char>& d) {
    uint32_t byteRate = 0;
    size_t at = 12;
    while (at + 8 <= d.size()) {
        const unsigned char* chunk = d.data() + at;
        uint32_t size = U32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16 && at + 8 + 16 <= d.size()) {
            byteRate = U32(chunk + 8 + 8);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (byteRate == 0) {
                return -1.0;
            }
            // A truncated file plays what it holds.
            uint64_t available = d.size() - (at + 8);
            return static_cast<double>(std::min<uint64_t>(size, available)) / byteRate;
        }
        at += 8 + static_cast<size_t>(size) + (size & 1u);
    }
    return -1.0;
}

double OggLength(const std::vector<unsigned char>& d) {
    // The first page carries the codec's identification header.
    if (d.size() < 28) {
        return -1.0;
    }
    size_t segments = d[26];
    size_t body = 27 + segments;
    if (body + 19 > d.size()) {
        return -1.0;
    }
    uint32_t serial = U32(d.data() + 14);
    const unsigned char* head = d.data() + body;
    double rate = 0.0;
    uint64_t preSkip = 0;
    if (head[0] == 1 && std::memcmp(head + 1, "vorbis", 6) == 0) {
        rate = U32(head + 12);
    } else if (std::memcmp(head, "OpusHead", 8) == 0) {
        rate = 48000.0; // Opus granules always count 48 kHz samples
        preSkip = U16(head + 10);
    }
    if (rate <= 0.0) {
        return -1.0;
    }
    // The last page of the stream holds the total sample count.
    for (size_t at = d.size() - 27; at > 0; --at) {
        if (std::memcmp(d.data() + at, "OggS", 4) == 0 && U32(d.data() + at + 14) == serial) {
            uint64_t granule = U64(d.data() + at + 6);
            if (granule == ~uint64_t{0}) {
                continue; // a page where no packet ends
            }
            return granule > preSkip ? static_cast<double>(granule - preSkip) / rate : 0.0;
        }
    }
    return -1.0;
}

} // namespace

std::filesystem::path AudioClip::File(const Resources& resources, const std::string& clip) {
    std::filesystem::path p = resources.Root() / clip;
    if (!ResourceFile::Inside(resources.Root(), p)) {
        return {}; // no file: the clip plays as silence
    }
    if (p.has_extension()) {
        return p;
    }
    for (const char* ext : {".ogg", ".wav"}) {
        std::filesystem::path candidate = p;
        candidate += ext;
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec)) {
            return candidate;
        }
    }
    return p;
}

double AudioClip::LengthOfFile(const std::filesystem::path& file) {
    std::vector<unsigned char> d = ReadAll(file);
    if (d.size() >= 12 && std::memcmp(d.data(), "RIFF", 4) == 0 &&
        std::memcmp(d.data() + 8, "WAVE", 4) == 0) {
        return WavLength(d);
    }
    if (d.size() >= 4 && std::memcmp(d.data(), "OggS", 4) == 0) {
        return OggLength(d);
    }
    return -1.0;
}

float AudioClip::Length(Engine& engine, const std::string& clip) {
    auto length = engine.resources.Asset<float>("AudioLength|" + clip, [&](const std::string&) {
        double seconds = LengthOfFile(File(engine.resources, clip));
        if (seconds < 0.0) {
            engine.log.Error("Audio clip " + clip + " is missing or not a WAV or OGG file");
            seconds = 0.0;
        }
        return std::make_shared<float>(static_cast<float>(seconds));
    });
    return *length;
}

} // namespace platform
