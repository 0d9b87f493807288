#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct SDL_Surface;

namespace platform {

class Log;

// Rasters of SVG sprites kept between launches, so a launch draws its first frame without rasterising
// what an earlier one did: one file per sprite content and raster size in `folder`, holding the pixels
// as ARGB8888 behind a header that repeats the key and a checksum. A file that is short, of another
// key or fails its checksum is logged, removed and rasterised again; a folder that cannot be written
// only costs the time saved. Pixels are stored run-length packed (flat art packs tenfold; PackedPixels.h).
// Files are written by a thread of their own, so a first launch does not wait on the disk; the destructor
// finishes the writes. The folder is emptied when it grows past `budget` bytes. LoadPacked and SavePacked
// may be called from any thread; the rest from the one that made the cache.
class RasterCache {
  public:
    RasterCache(std::filesystem::path folder, Log& log, uint64_t budget = uint64_t{256} << 20);
    ~RasterCache();
    RasterCache(const RasterCache&) = delete;
    RasterCache& operator=(const RasterCache&) = delete;

    // The stored raster of content `hash` at `width` x `height`, or null (then the caller rasterises).
    SDL_Surface* Load(uint64_t hash, int width, int height);
    // Stores a copy of a raster (any pixel format) of content `hash`.
    void Save(uint64_t hash, SDL_Surface* surface);
    // The same, with the pixels packed (ARGB8888 words of PackPixels), kept for the size `width` x `height`
    // a raster was asked for (SDL_image may make one a pixel off that). A damaged file is removed, and
    // `fault` says so in a line for the log (empty when there was simply no file).
    struct Packed {
        int width = 0;
        int height = 0;
        std::vector<uint32_t> words;
    };
    bool LoadPacked(uint64_t hash, int width, int height, Packed& raster, std::string& fault) const;
    void SavePacked(uint64_t hash, int width, int height, Packed raster);
    // Whether a raster of content `hash` asked for at `width` x `height` is stored (it may still be damaged).
    bool Has(uint64_t hash, int width, int height) const;
    // Logs, once, that rasters cannot be written.
    void ReportWriteFailure();
    // Waits until every raster saved so far is written.
    void Flush();

    // The key of a sprite's content (64-bit FNV-1a).
    static uint64_t Hash(const std::vector<unsigned char>& bytes);
    std::filesystem::path File(uint64_t hash, int width, int height) const;

  private:
    // What a file starts with; the packed pixels follow.
    struct Header {
        char magic[8];
        uint32_t width;
        uint32_t height;
        uint64_t hash;
        uint64_t checksum;
    };
    static_assert(sizeof(Header) == 32);
    struct Job {
        int width = 0; // asked for
        int height = 0;
        Header header{};
        std::vector<uint32_t> words;
    };
    void Write(const Job& job);
    void Writer();

    std::filesystem::path folder;
    Log& log;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Job> jobs;
    size_t queued = 0; // bytes of pixels in `jobs`
    bool busy = false;
    bool stopping = false;
    bool writeFailed = false; // reported once (from the main thread)
    bool failedSinceReport = false;
    std::thread writer;
};

} // namespace platform
