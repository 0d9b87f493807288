#include "platform/sdl/RasterCache.h"

#include "platform/services/Log.h"

#include <SDL.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>
#include <utility>

namespace platform {

namespace {

constexpr char kMagic[8] = {'V', 'L', 'R', 'A', 'S', 'T', 'R', '1'};

// What a file starts with; the pixels follow, rows of width * 4 bytes.
struct Header {
    char magic[8];
    uint32_t width;
    uint32_t height;
    uint64_t hash;
    uint64_t checksum;
};
static_assert(sizeof(Header) == 32);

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
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    const char* fault = nullptr;
    if (surface == nullptr || surface->pitch != width * 4) {
        fault = "no memory for it";
    } else if (!in.read(reinterpret_cast<char*>(&header), sizeof header) ||
               std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 ||
               header.width != static_cast<uint32_t>(width) ||
               header.height != static_cast<uint32_t>(height) || header.hash != hash) {
        fault = "not a raster of this sprite";
    } else if (!in.read(static_cast<char*>(surface->pixels), static_cast<std::streamsize>(pixels)) ||
               in.peek() != std::char_traits<char>::eof()) {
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
    // Copied here, as the caller frees its surface; checksummed and written by the writer thread.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (argb == nullptr) {
        return;
    }
    bool report = false;
    {
        std::lock_guard lock(mutex);
        jobs.push_back({hash, argb});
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
        const Job job = jobs.front();
        jobs.pop_front();
        busy = true;
        lock.unlock();
        Write(job);
        SDL_FreeSurface(job.argb);
        lock.lock();
        busy = false;
        changed.notify_all();
    }
}

void RasterCache::Write(const Job& job) {
    SDL_Surface* argb = job.argb;
    const size_t row = static_cast<size_t>(argb->w) * 4;
    std::vector<unsigned char> pixels(row * static_cast<size_t>(argb->h));
    for (int y = 0; y < argb->h; ++y) {
        std::memcpy(pixels.data() + row * static_cast<size_t>(y),
                    static_cast<const unsigned char*>(argb->pixels) + static_cast<size_t>(y) * argb->pitch,
                    row);
    }
    Header header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.width = static_cast<uint32_t>(argb->w);
    header.height = static_cast<uint32_t>(argb->h);
    header.hash = job.hash;
    header.checksum = Checksum(pixels.data(), pixels.size());
    const std::filesystem::path file = File(job.hash, argb->w, argb->h);
    // Written aside and renamed into place, so a launch never reads half a file another is writing.
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%d.part", static_cast<int>(getpid()));
    std::filesystem::path part = file;
    part += suffix;
    bool written = false;
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        out.write(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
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
