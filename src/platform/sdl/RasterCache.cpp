/*
 * Keeps packed sprite rasters on disk and writes them from a background thread. Save packs a
 * surface, SavePacked adds a checksummed header and queues the job, and Writer hands jobs one at a
 * time to Write. Load skips the queue: LoadPacked reads and checks a file, then the words are
 * unpacked into a new surface. The mutex guards the queue, its byte count and the flags both sides
 * use, and one condition variable wakes the writer, savers held back by the byte limit, and Flush.
 * A raster still queued is not found by Load or Has, which look only in the folder.
 */
#include "platform/sdl/RasterCache.h"

#include "platform/sdl/internal/PackedPixels.h"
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

// A folder that does not exist counts as 0 bytes, and so does an entry whose size cannot be read.
// An error while stepping ends the scan with the sum so far.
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
    // Finding the length moved the read position to the end, so it goes back to just past the
    // header.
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
    // The size is checked only here, so the folder may outgrow the budget during a run. remove_all
    // takes the folder itself too, which is why it is created again below.
    if (FolderBytes(folder) > budget) {
        std::filesystem::remove_all(folder, ec);
    }
    std::filesystem::create_directories(folder, ec);
}

uint64_t RasterCache::Hash(const std::vector<unsigned char>& bytes) {
    uint64_t hash = 0xCBF29CE484222325ull;
    for (unsigned char b : bytes) {
        // The product wraps at 64 bits. The result is part of file names and headers, so any
        // change here orphans every stored raster.
        hash = (hash ^ b) * 0x100000001B3ull;
    }
    return hash;
}

std::filesystem::path RasterCache::File(uint64_t hash, int width, int height) const {
    char name[64];
    // Hash 0x2a at 64 x 32 gives "000000000000002a-64x32.raster".
    std::snprintf(name, sizeof name, "%016llx-%dx%d.raster", static_cast<unsigned long long>(hash), width,
                  height);
    return folder / name;
}

bool RasterCache::LoadPacked(uint64_t hash, int width, int height, Packed& raster, std::string& fault) const {
    fault.clear();
    const std::filesystem::path file = File(hash, width, height);
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return false; // not cached yet
    }
    Header header{};
    std::vector<uint32_t>& words = raster.words;
    // The header's size is not compared with the one asked for, as the two may differ by a pixel.
    // The tests run in order: the words are read only behind a good header, and the checksum is
    // taken only when the pixel count fits.
    if (!in.read(reinterpret_cast<char*>(&header), sizeof header) ||
        std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.hash != hash || header.width == 0 ||
        header.height == 0 || header.width > 1u << 16 || header.height > 1u << 16) {
        fault = "not a raster of this sprite";
    } else if (!ReadWords(in, words) ||
               PackedPixelCount(words) != static_cast<size_t>(header.width) * header.height) {
        fault = "of the wrong length";
    } else if (PackedChecksum(words) != header.checksum) {
        fault = "damaged (its checksum does not match)";
    }
    if (fault.empty()) {
        raster.width = static_cast<int>(header.width);
        raster.height = static_cast<int>(header.height);
        return true;
    }
    // The words may already hold damaged data, so they are cleared before the caller gets them
    // back.
    words.clear();
    fault = "Sprite cache file " + file.string() + " is " + fault + "; rasterising the sprite again";
    std::error_code ec;
    std::filesystem::remove(file, ec);
    return false;
}

bool RasterCache::Has(uint64_t hash, int width, int height) const {
    std::error_code ec;
    return std::filesystem::exists(File(hash, width, height), ec);
}

SDL_Surface* RasterCache::Load(uint64_t hash, int width, int height) {
    Packed raster;
    std::string fault;
    if (!LoadPacked(hash, width, height, raster, fault)) {
        if (!fault.empty()) {
            log.Info(fault);
        }
        return nullptr;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, raster.width, raster.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface != nullptr && !UnpackPixels(raster.words, static_cast<uint32_t*>(surface->pixels),
                                            raster.width, raster.height, surface->pitch)) {
        // A surface that could not be filled is freed here; a good one passes to the caller.
        SDL_FreeSurface(surface);
        surface = nullptr;
    }
    return surface;
}

RasterCache::~RasterCache() {
    {
        std::lock_guard lock(mutex);
        // Set under the mutex, or the writer could test its condition, miss the change and sleep
        // through the notify.
        stopping = true;
    }
    changed.notify_all();
    if (writer.joinable()) {
        writer.join();
    }
    if (failedSinceReport && !writeFailed) { // nothing else is running now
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
    // Rows of a 32-bit surface are packed (its pitch is the row's width): the pixels are one array.
    if (argb->pitch == argb->w * 4 && !SDL_MUSTLOCK(argb)) {
        const auto* pixels = static_cast<const uint32_t*>(argb->pixels);
        SavePacked(hash, argb->w, argb->h,
                   {argb->w, argb->h, PackPixels(pixels, static_cast<size_t>(argb->w) * argb->h)});
    }
    // Only the converted copy is freed; the caller keeps its own surface.
    if (argb != surface) {
        SDL_FreeSurface(argb);
    }
    ReportWriteFailure();
}

void RasterCache::SavePacked(uint64_t hash, int width, int height, Packed raster) {
    if (raster.words.empty()) {
        return;
    }
    Job job;
    // The size asked for names the file, while the header holds the raster's real size: one asked
    // for at 64 x 64 but made 64 x 63 is still found under 64x64.
    job.width = width;
    job.height = height;
    std::memcpy(job.header.magic, kMagic, sizeof kMagic);
    job.header.width = static_cast<uint32_t>(raster.width);
    job.header.height = static_cast<uint32_t>(raster.height);
    job.header.hash = hash;
    job.header.checksum = PackedChecksum(raster.words);
    job.words = std::move(raster.words);
    const size_t bytes = job.words.size() * 4;
    {
        // At most kQueuedBytes wait to be written.
        std::unique_lock lock(mutex);
        // An empty queue admits a job of any size, or one above 8 MiB would wait forever. With 6
        // MiB waiting, a job of 3 MiB is held back.
        changed.wait(lock, [&] { return jobs.empty() || queued + bytes <= kQueuedBytes; });
        jobs.push_back(std::move(job));
        queued += bytes;
        // The thread starts with the first job, under the mutex so that two savers cannot both
        // start it.
        if (!writer.joinable()) {
            writer = std::thread([this] { Writer(); });
        }
    }
    changed.notify_all();
}

void RasterCache::ReportWriteFailure() {
    bool report = false;
    {
        std::lock_guard lock(mutex);
        report = std::exchange(failedSinceReport, false);
    }
    if (report && !std::exchange(writeFailed, true)) {
        log.Info("Cannot keep sprite rasters in " + folder.string() + "; they are rasterised at each launch");
    }
}

void RasterCache::Flush() {
    std::unique_lock lock(mutex);
    // A job leaves the queue before it is written, so an empty queue alone does not mean the work
    // is done.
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
        // Unlocked while writing, so savers can go on queueing; Write also locks the mutex itself
        // when it fails, which would deadlock if it were still held.
        lock.unlock();
        Write(job);
        lock.lock();
        queued -= job.words.size() * 4;
        busy = false;
        changed.notify_all();
    }
}

void RasterCache::Write(const Job& job) {
    const std::filesystem::path file = File(job.header.hash, job.width, job.height);
    // Written aside and renamed into place, so a launch never reads half a file another is writing.
    char suffix[32];
    // The process id keeps two running processes from writing to the same part file.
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
