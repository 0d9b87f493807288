#pragma once

#include "platform/scene/Types.h"
#include "platform/sdl/RasterCache.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

class Log;

// Sprite textures of one renderer. PNGs load once at their own size (one pixel is one world unit). SVGs
// (one SVG unit is one world unit) are rasterised for the size they are drawn at: `baseScale` is the
// window's pixels per unit and `factor` how much larger than its own size the sprite is drawn; factors
// other than 1 are rounded up to quarter octaves so an animated scale reuses a few rasters. A raster's
// pixels are kept packed (PackedPixels.h, a tenth or so of their size) and unpacked into a texture when it
// is drawn; a texture not drawn for a second is freed, and a raster not drawn for a few seconds with it,
// unless it was prepared with Keep for the scene shown.
class SpriteCache {
  public:
    SpriteCache(SDL_Renderer* renderer, Log& log);
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    // The resources folder: sprite files outside it are refused (none set: any path is read).
    void SetRoot(const std::filesystem::path& folder) {
        if (folder != root) {
            root = folder;
        }
    }

    // Keeps SVG rasters between launches in `folder` (RasterCache); set before the first sprite loads.
    void KeepRastersIn(const std::filesystem::path& folder) {
        disk = std::make_unique<RasterCache>(folder, log);
    }

    // The sprite's own size in units; false when the file cannot be read (logged once). Files are read
    // the safe way (platform/scene/ResourceFile.h); an SVG's size comes from its root element's width
    // and height (or viewBox), not from rasterising it.
    bool Size(const std::filesystem::path& file, Vec2& size);
    // `opaque` (when given) tells whether every pixel of the texture is fully opaque, so it can be drawn
    // without blending.
    SDL_Texture* Texture(const std::filesystem::path& file, float baseScale, float factor,
                         bool* opaque = nullptr);
    // Rasterises the sprite now, as Texture would (without making its texture), and keeps it until
    // ReleaseKept: a scene's sprites are prepared so no panel stalls when it first shows them.
    void Keep(const std::filesystem::path& file, float baseScale, float factor);
    // The rasters kept for the scene before become freeable again (when not drawn for a while), and those
    // still waiting to be prepared for it are not made.
    void ReleaseKept();
    // From now on Prepare rasterises in a thread of its own (for a platform with threads and a raster
    // cache: KeepRastersIn).
    void PrepareInBackground();
    bool PreparesInBackground() const { return preparer.joinable(); }
    // As Keep, but a raster that the raster cache lacks is made in that thread when there is one (true):
    // it is kept from the first EndFrame after it is ready (a frame that draws it before makes it itself).
    bool Prepare(const std::filesystem::path& file, float baseScale, float factor);
    // Whether rasters given to Prepare are still being made; WaitPrepared waits for them and keeps them.
    bool Preparing() const;
    void WaitPrepared();
    // Whether that raster is in the cache (nothing is loaded or rasterised).
    bool Has(const std::filesystem::path& file, float baseScale, float factor) const;
    // A soft round white dot (particles without a sprite).
    SDL_Texture* Dot();

    // Call once per drawn frame.
    void EndFrame();
    size_t RasterCount() const;
    size_t TextureCount() const; // of the rasters, those that hold a texture now

    // One raster of a sprite: whether every pixel is fully opaque (drawn without blending at full
    // alpha), and whether all are one colour (kept as a single pixel of `colour`, drawn as a fill).
    struct Raster {
        SDL_Texture* texture = nullptr; // while drawn lately
        std::vector<uint32_t> packed;   // the pixels, in the texture's layout
        int width = 0;
        int height = 0;
        uint64_t lastUsed = 0;
        bool opaque = false;
        bool solid = false;
        Color colour;
        bool kept = false;
    };
    // The raster Texture gives, with what is known of its pixels and its texture made; null as there.
    const Raster* Drawn(const std::filesystem::path& file, float baseScale, float factor);

  private:
    struct Entry {
        bool failed = false;
        bool svg = false;
        std::vector<unsigned char> data;
        uint64_t hash = 0; // of the data, with a raster cache
        Vec2 size;
        std::map<int64_t, Raster> rasters;
    };
    Entry& Load(const std::filesystem::path& file);
    Raster* Find(const std::filesystem::path& file, float baseScale, float factor);
    // Fills `r` (its packed pixels, what they are) from the raster cache or by rasterising the SVG; safe
    // on any thread. `fault` is a line for the log; Finish writes it and makes what `r` needs besides.
    bool RasterPixels(const std::vector<unsigned char>& svg, uint64_t hash, int w, int h, Raster& r,
                      std::string& fault) const;
    bool Finish(Raster& r, const std::string& fault);
    bool MakeTexture(Raster& r);
    void Preparer();
    void CollectPrepared();

    SDL_Renderer* renderer;
    bool software = false;
    uint32_t format = 0;    // of the textures (the window's layout, with alpha)
    uint32_t alphaMask = 0; // of that layout
    Log& log;
    std::filesystem::path root;
    std::map<std::string, Entry> entries;
    SDL_Texture* dot = nullptr;
    uint64_t frame = 0;
    std::unique_ptr<RasterCache> disk;

    // What the preparing thread is given and gives back.
    struct Job {
        std::string file;
        int64_t key = 0;
        int width = 0;
        int height = 0;
        uint64_t hash = 0;
        std::vector<unsigned char> svg;
        uint64_t generation = 0; // ReleaseKept's count when it was asked for
    };
    struct Prepared {
        Job job;
        bool made = false;
        Raster raster;
        std::string fault;
    };
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::deque<Job> jobs;
    std::vector<Prepared> prepared;
    size_t unfinished = 0; // jobs given and not yet collected
    uint64_t generation = 0;
    bool stopping = false;
    std::thread preparer;
};

} // namespace platform
