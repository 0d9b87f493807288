#include "platform/audio/AudioClip.h"

#include "platform/engine/Engine.h"
#include "platform/scene/ResourceFile.h"
#include "platform/scene/Resources.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <system_error>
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

// Up to `count` bytes of the file from `offset` (fewer at its end).
std::vector<unsigned char> ReadAt(const ResourceFile& in, uint64_t offset, size_t count) {
    std::string bytes;
    if (!in.Read(offset, count, bytes)) {
        return {};
    }
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

// Walks the chunk headers only, seeking over their bodies: a song's megabytes of samples stay unread.
double WavLength(const ResourceFile& in, uint64_t fileSize) {
    uint32_t byteRate = 0;
    uint64_t at = 12;
    while (at + 8 <= fileSize) {
        const std::vector<unsigned char> head = ReadAt(in, at, 8 + 16);
        if (head.size() < 8) {
            return -1.0;
        }
        uint32_t size = U32(head.data() + 4);
        if (std::memcmp(head.data(), "fmt ", 4) == 0 && size >= 16 && head.size() >= 8 + 16) {
            byteRate = U32(head.data() + 8 + 8);
        } else if (std::memcmp(head.data(), "data", 4) == 0) {
            if (byteRate == 0) {
                return -1.0;
            }
            // A truncated file plays what it holds.
            uint64_t available = fileSize - (at + 8);
            return static_cast<double>(std::min<uint64_t>(size, available)) / byteRate;
        }
        at += 8 + static_cast<uint64_t>(size) + (size & 1u);
    }
    return -1.0;
}

// `first` holds the start of the file, `d` its end (or the whole file).
double OggLength(const std::vector<unsigned char>& first, const std::vector<unsigned char>& d) {
    // The first page carries the codec's identification header.
    if (first.size() < 28 || d.size() < 28) {
        return -1.0;
    }
    size_t segments = first[26];
    size_t body = 27 + segments;
    if (body + 19 > first.size()) {
        return -1.0;
    }
    uint32_t serial = U32(first.data() + 14);
    const unsigned char* head = first.data() + body;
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
    std::error_code ec;
    // A file on its way counts as there: the clip plays once it has arrived.
    auto there = [&](const std::filesystem::path& file) {
        return std::filesystem::is_regular_file(file, ec) || resources.Coming(file);
    };
    const bool named = p.extension() == ".ogg" || p.extension() == ".wav";
    if (named && there(p)) {
        return p;
    }
    if (!named && p.has_extension()) {
        return p;
    }
    // A clip named with the other format's extension, or none, plays the file that is there: the songs
    // ship as Ogg Vorbis under the names the data has always used.
    std::filesystem::path stem = named ? p.parent_path() / p.stem() : p;
    for (const char* ext : {".ogg", ".wav"}) {
        std::filesystem::path candidate = stem;
        candidate += ext;
        if (there(candidate)) {
            return candidate;
        }
    }
    return p;
}

double AudioClip::LengthOfFile(const std::filesystem::path& file) {
    ResourceFile in;
    std::string why;
    if (!in.Open(file, why)) {
        return -1.0; // missing, or a folder, FIFO or device: nothing that could block or never end
    }
    const uint64_t size = in.Size();
    // The first page of an Ogg stream is its identification header: 27 bytes, the segment table, the head.
    const std::vector<unsigned char> start = ReadAt(in, 0, 27 + 255 + 19);
    if (start.size() >= 12 && std::memcmp(start.data(), "RIFF", 4) == 0 &&
        std::memcmp(start.data() + 8, "WAVE", 4) == 0) {
        return WavLength(in, size);
    }
    if (start.size() >= 4 && std::memcmp(start.data(), "OggS", 4) == 0) {
        // The last page, which holds the sample count, is at most 65,307 bytes long; a stream that ends
        // in pages where no packet ends needs more of it.
        constexpr uint64_t kTail = 2 * 65536;
        if (size > kTail) {
            const double seconds = OggLength(start, ReadAt(in, size - kTail, kTail));
            if (seconds >= 0.0) {
                return seconds;
            }
        }
        return OggLength(start, ReadAt(in, 0, static_cast<size_t>(size)));
    }
    return -1.0;
}

double AudioClip::CachedLengthOfFile(const std::filesystem::path& file) {
    Engine* engine = Engine::Current();
    if (engine == nullptr) {
        return LengthOfFile(file);
    }
    // One cache for the engine and the audio devices: assets do not change while the game runs.
    return *engine->resources.Asset<double>("AudioLength|" + file.string(), [&file](const std::string&) {
        return std::make_shared<double>(LengthOfFile(file));
    });
}

bool AudioClip::Coming(Engine& engine, const std::string& clip) {
    return engine.resources.Coming(File(engine.resources, clip));
}

float AudioClip::Length(Engine& engine, const std::string& clip) {
    const std::filesystem::path file = File(engine.resources, clip);
    if (engine.resources.Coming(file)) {
        return 0.0f; // not known yet, and nothing wrong
    }
    const double seconds = CachedLengthOfFile(file);
    if (seconds < 0.0) {
        // Reported once per clip.
        engine.resources.Asset<bool>("AudioLengthReported|" + clip, [&](const std::string&) {
            engine.log.Error("Audio clip " + clip + " is missing or not a WAV or OGG file");
            return std::make_shared<bool>(true);
        });
        return 0.0f;
    }
    return static_cast<float>(seconds);
}

} // namespace platform
