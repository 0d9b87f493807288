#include "platform/sdl/RasterCache.h"

#include "platform/services/Log.h"

#include <SDL.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>
#include <utility>

namespace platform {

namespace {

constexpr size_t kQueuedBytes = size_t{8} << 20;
constexpr char kMagic[8] = {'V', 'L', 'R', 'A', 'S', 'T', 'R', '1'};

// A cheap sum that still catches a torn or flipped file: the pixels are megabytes.
uint64_t Checksum(const unsigned char* bytes, size_t size) {
    uint64_t sum = 0x9E3779B97F4A7C15ull;
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t word = 0;
        std::memcpy(&word, bytes + i, 8);
        sum = (sum ^ word) * 0x100000001B3ull + (sum >> 29);
    }
    for (; i < size; ++i) {
        sum = (sum ^ bytes[i]) * 0x100000001B3ull;
    }
    return sum;
}

// Flat art is long runs of one colour: a word with the top bit set and a count is a run of the pixel
// that follows, one without it a count of pixels that follow as they are. Sprites pack to a tenth or so.
constexpr uint32_t kRun = 0x80000000u;

std::vector<uint32_t> Pack(const uint32_t* pixels, size_t count) {
    std::vector<uint32_t> words;
    size_t literal = 0; // where the pending literal pixels start
    const auto flush = [&](size_t end) {
        if (end > literal) {
            words.push_back(static_cast<uint32_t>(end - literal));
            words.insert(words.end(), pixels + literal, pixels + end);
        }
    };
    for (size_t i = 0; i < count;) {
        size_t run = 1;
        while (i + run < count && pixels[i + run] == pixels[i] && run < kRun - 1) {
            ++run;
        }
        if (run >= 3) {
            flush(i);
            words.push_back(kRun | static_cast<uint32_t>(run));
            words.push_back(pixels[i]);
            i += run;
            literal = i;
        } else {
            i += run;
        }
    }
    flush(count);
    return words;
}

// False unless the words make exactly `count` pixels.
bool Unpack(const std::vector<uint32_t>& words, uint32_t* pixels, size_t count) {
    size_t at = 0;
    for (size_t w = 0; w < words.size();) {
        const uint32_t control = words[w++];
        const size_t n = control & ~kRun;
        if (n == 0 || n > count - at) {
            return false;
        }
        if ((control & kRun) != 0) {
            if (w >= words.size()) {
                return false;
            }
            std::fill_n(pixels + at, n, words[w++]);
        } else {
            if (n > words.size() - w) {
                return false;
            }
            std::copy_n(words.begin() + static_cast<std::ptrdiff_t>(w), n, pixels + at);
            w += n;
        }
        at += n;
    }
    return at == count;
}

uint64_t FolderBytes(const std::filesystem::path& folder) {
    uint64_t total = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator entry(folder, ec), end; !ec && entry != end;
         entry.increment(ec)) {
        std::error_code sizeError;
        const uint64_t size = entry->file_size(sizeError);
        total += sizeError ? 0 : size;
    }
    return total;
}

// The rest of the file as whole words; false when it does not end on one.
bool ReadWords(std::ifstream& in, std::vector<uint32_t>& words) {
    const std::streampos start = in.tellg();
    in.seekg(0, std::ios::end);
    const std::streamoff rest = in.tellg() - start;
    in.seekg(start);
    if (rest < 0 || rest % 4 != 0) {
        return false;
    }
    words.resize(static_cast<size_t>(rest / 4));
    return static_cast<bool>(in.read(reinterpret_cast<char*>(words.data()), rest));
}

} // namespace

RasterCache::RasterCache(std::filesystem::path cacheFolder, Log& cacheLog, uint64_t budget)
    : folder(std::move(cacheFolder)), log(cacheLog) {
    std::error_code ec;
    if (FolderBytes(folder) > budget) {
        std::filesystem::remove_all(folder, ec);
    }
    std::filesystem::create_directories(folder, ec);
}

uint64_t RasterCache::Hash(const std::vector<unsigned char>& bytes) {
    uint64_t hash = 0xCBF29CE484222325ull;
    for (unsigned char b : bytes) {
        hash = (hash ^ b) * 0x100000001B3ull;
    }
    return hash;
}

std::filesystem::path RasterCache::File(uint64_t hash, int width, int height) const {
    char name[64];
    std::snprintf(name, sizeof name, "%016llx-%dx%d.raster", static_cast<unsigned long long>(hash), width,
                  height);
    return folder / name;
}

SDL_Surface* RasterCache::Load(uint64_t hash, int width, int height) {
    const std::filesystem::path file = File(hash, width, height);
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return nullptr; // not cached yet
    }
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    Header header{};
    std::vector<uint32_t> words;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    const char* fault = nullptr;
    if (surface == nullptr || surface->pitch != width * 4) {
        fault = "no memory for it";
    } else if (!in.read(reinterpret_cast<char*>(&header), sizeof header) ||
               std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 ||
               header.width != static_cast<uint32_t>(width) ||
               header.height != static_cast<uint32_t>(height) || header.hash != hash) {
        fault = "not a raster of this sprite";
    } else if (!ReadWords(in, words) || !Unpack(words, static_cast<uint32_t*>(surface->pixels), pixels / 4)) {
        fault = "of the wrong length";
    } else if (Checksum(static_cast<const unsigned char*>(surface->pixels), pixels) != header.checksum) {
        fault = "damaged (its checksum does not match)";
    }
    if (fault == nullptr) {
        return surface;
    }
    SDL_FreeSurface(surface);
    log.Info("Sprite cache file " + file.string() + " is " + fault + "; rasterising the sprite again");
    std::error_code ec;
    std::filesystem::remove(file, ec);
    return nullptr;
}

RasterCache::~RasterCache() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    changed.notify_all();
    if (writer.joinable()) {
        writer.join();
    }
    if (failedSinceReport && !writeFailed) {
        log.Info("Cannot keep sprite rasters in " + folder.string() + "; they are rasterised at each launch");
    }
}

void RasterCache::Save(uint64_t hash, SDL_Surface* surface) {
    if (surface == nullptr) {
        return;
    }
    // Packed here (a tenth of the pixels' size), so only small jobs wait for the writer thread.
    SDL_Surface* argb = surface->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? surface
                            : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (argb == nullptr) {
        return;
    }
    Job job;
    // Rows of a 32-bit surface are packed (its pitch is the row's width): the pixels are one array.
    if (argb->pitch == argb->w * 4 && !SDL_MUSTLOCK(argb)) {
        const size_t size = static_cast<size_t>(argb->pitch) * static_cast<size_t>(argb->h);
        job.header.width = static_cast<uint32_t>(argb->w);
        job.header.height = static_cast<uint32_t>(argb->h);
        job.header.checksum = Checksum(static_cast<const unsigned char*>(argb->pixels), size);
        job.words = Pack(static_cast<const uint32_t*>(argb->pixels), size / 4);
    }
    if (argb != surface) {
        SDL_FreeSurface(argb);
    }
    if (job.words.empty()) {
        return;
    }
    std::memcpy(job.header.magic, kMagic, sizeof kMagic);
    job.header.hash = hash;
    const size_t bytes = job.words.size() * 4;
    bool report = false;
    {
        // At most kQueuedBytes wait to be written.
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return jobs.empty() || queued + bytes <= kQueuedBytes; });
        jobs.push_back(std::move(job));
        queued += bytes;
        report = std::exchange(failedSinceReport, false);
    }
    changed.notify_all();
    if (!writer.joinable()) {
        writer = std::thread([this] { Writer(); });
    }
    if (report && !std::exchange(writeFailed, true)) {
        log.Info("Cannot keep sprite rasters in " + folder.string() + "; they are rasterised at each launch");
    }
}

void RasterCache::Flush() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return jobs.empty() && !busy; });
}

void RasterCache::Writer() {
    std::unique_lock lock(mutex);
    for (;;) {
        changed.wait(lock, [this] { return stopping || !jobs.empty(); });
        if (jobs.empty()) {
            return; // stopping, with nothing left to write
        }
        const Job job = std::move(jobs.front());
        jobs.pop_front();
        busy = true;
        lock.unlock();
        Write(job);
        lock.lock();
        queued -= job.words.size() * 4;
        busy = false;
        changed.notify_all();
    }
}

void RasterCache::Write(const Job& job) {
    const std::filesystem::path file =
        File(job.header.hash, static_cast<int>(job.header.width), static_cast<int>(job.header.height));
    // Written aside and renamed into place, so a launch never reads half a file another is writing.
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%d.part", static_cast<int>(getpid()));
    std::filesystem::path part = file;
    part += suffix;
    bool written = false;
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&job.header), sizeof job.header);
        out.write(reinterpret_cast<const char*>(job.words.data()),
                  static_cast<std::streamsize>(job.words.size() * 4));
        written = static_cast<bool>(out);
    }
    std::error_code ec;
    if (written) {
        std::filesystem::rename(part, file, ec);
    }
    if (!written || ec) {
        std::filesystem::remove(part, ec);
        std::lock_guard lock(mutex);
        failedSinceReport = true;
    }
}

} // namespace platform
