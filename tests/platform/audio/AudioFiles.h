#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace platform::test {

inline void Put(std::string& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>(i < 8 ? (v >> (8 * i)) & 0xFF : 0);
    }
}

// A 16-bit PCM WAV of a quiet tone.
inline void WriteWav(const std::filesystem::path& file, double seconds, int rate = 22050, int channels = 1) {
    auto frames = static_cast<size_t>(seconds * rate);
    std::string data;
    for (size_t i = 0; i < frames; ++i) {
        auto s = static_cast<int16_t>(std::sin(static_cast<double>(i) * 0.1) * 3000.0);
        for (int c = 0; c < channels; ++c) {
            Put(data, static_cast<uint16_t>(s), 2);
        }
    }
    std::string out = "RIFF";
    Put(out, 36 + data.size(), 4);
    out += "WAVEfmt ";
    Put(out, 16, 4);
    Put(out, 1, 2);
    Put(out, static_cast<uint64_t>(channels), 2);
    Put(out, static_cast<uint64_t>(rate), 4);
    Put(out, static_cast<uint64_t>(rate * channels * 2), 4);
    Put(out, static_cast<uint64_t>(channels * 2), 2);
    Put(out, 16, 2);
    out += "data";
    Put(out, data.size(), 4);
    out += data;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << out;
}

// A PCM WAV of 1.5 s at 8 kHz mono (silent) whose chunks are not only "fmt " and "data": an odd-sized
// chunk before the format (padded to an even size) and a list after it.
inline void WriteWavWithChunks(const std::filesystem::path& file) {
    const std::string data(static_cast<size_t>(8000 * 2 * 3 / 2), '\0');
    std::string chunks = "junk";
    Put(chunks, 3, 4);
    chunks += "abc";
    chunks += '\0'; // the pad byte of an odd-sized chunk
    chunks += "fmt ";
    Put(chunks, 16, 4);
    Put(chunks, 1, 2);
    Put(chunks, 1, 2);
    Put(chunks, 8000, 4);
    Put(chunks, 8000 * 2, 4);
    Put(chunks, 2, 2);
    Put(chunks, 16, 2);
    chunks += "LIST";
    Put(chunks, 12, 4);
    chunks += "INFOISFT" + std::string(4, '\0');
    chunks += "data";
    Put(chunks, data.size(), 4);
    std::string out = "RIFF";
    Put(out, 4 + chunks.size() + data.size(), 4);
    out += "WAVE" + chunks + data;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << out;
}

// An Ogg stream with only what a length reader looks at: the codec's identification header on the first
// page and the final sample count in the granule position of the last page (no audio inside).
// `fillerPages` pages of 255 bytes stand for the audio before it, and `unfinishedPages` pages where no
// packet ends (no granule) come after it.
inline void WriteOggHeaders(const std::filesystem::path& file, bool opus, uint32_t rate, uint64_t lastGranule,
                            uint16_t preSkip = 0, int fillerPages = 0, int unfinishedPages = 0) {
    auto page = [](uint64_t granule, const std::string& body, int type) {
        std::string p = "OggS";
        p += '\0';
        p += static_cast<char>(type);
        Put(p, granule, 8);
        Put(p, 0x1234, 4); // serial
        Put(p, 0, 4);      // sequence
        Put(p, 0, 4);      // checksum (not read)
        p += static_cast<char>(1);
        p += static_cast<char>(body.size());
        return p + body;
    };
    std::string head;
    if (opus) {
        head = "OpusHead";
        head += static_cast<char>(1);
        head += static_cast<char>(2);
        Put(head, preSkip, 2);
        Put(head, rate, 4);
        Put(head, 0, 2);
        head += '\0';
    } else {
        head = "\x01vorbis";
        Put(head, 0, 4);
        head += static_cast<char>(2);
        Put(head, rate, 4);
        Put(head, 0, 12);
        head += static_cast<char>(0xB8);
        head += static_cast<char>(1);
    }
    std::string out = page(0, head, 2) + page(0, std::string(40, 'x'), 0) + page(~uint64_t{0}, "y", 0);
    for (int i = 0; i < fillerPages; ++i) {
        out += page(static_cast<uint64_t>(i), std::string(255, 'f'), 0);
    }
    out += page(lastGranule, std::string(30, 'z'), unfinishedPages > 0 ? 0 : 4);
    for (int i = 0; i < unfinishedPages; ++i) {
        out += page(~uint64_t{0}, std::string(255, 'u'), i + 1 == unfinishedPages ? 4 : 0);
    }
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << out;
}

} // namespace platform::test
