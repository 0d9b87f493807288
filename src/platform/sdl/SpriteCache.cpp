/*
 * Turns sprite files into SDL textures on demand. Load reads a file once into an entry: an SVG
 * keeps its bytes and gets one raster per window scale and size step, any other image becomes a
 * single texture at once. An SVG raster passes from RasterPixels through Finish into the entry as
 * packed pixels, and MakeTexture unpacks them when Drawn needs them. Prepare can leave the
 * rasterising to a thread, whose results CollectPrepared brings in from EndFrame or WaitPrepared.
 * The mutex guards the job queue, the results and their counters, while entries and textures
 * belong to the calling thread.
 */
#include "platform/sdl/SpriteCache.h"

#include "platform/scene/RasterSize.h"
#include "platform/sdl/RasterCache.h"
#include "platform/sdl/internal/PackedPixels.h"

#include "platform/scene/ResourceFile.h"
#include "platform/services/Log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

namespace platform {

namespace {

// An SVG raster unused for more than this many frames is dropped whole, packed pixels included,
// unless it is kept. Last used in frame 10, it survives the EndFrame that moves the counter to 310
// and goes at 311.
constexpr uint64_t kKeepFrames = 300;
// A raster not drawn for a second gives its texture up and keeps only its packed pixels, which unpack
// into a texture again in a fraction of the time rasterising takes.
constexpr uint64_t kTextureFrames = 60;

// What a raster's pixels say of it: whether each is fully opaque, and whether all are the same.
struct Scan {
    bool opaque = false;
    bool solid = false;
    Uint32 pixel = 0;
};

// Compares every pixel with the first one, so the surface must have at least one pixel. Load turns
// away empty surfaces before they get here.
Scan ScanPixels(SDL_Surface* surface) {
    // Pixels that can't be read directly as 32-bit words are not scanned: such a surface counts as
    // opaque only if its format has no alpha at all, and never as one colour.
    if (SDL_MUSTLOCK(surface) || surface->format->BytesPerPixel != 4) {
        return {surface->format->Amask == 0, false, 0};
    }
    const Uint32 alpha = surface->format->Amask;
    Scan scan{true, true, *static_cast<const Uint32*>(surface->pixels)};
    for (int y = 0; y < surface->h && (scan.opaque || scan.solid); ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            // In a format without alpha the mask is 0 and this test holds for every pixel, so the
            // surface counts as opaque.
            scan.opaque = scan.opaque && (row[x] & alpha) == alpha;
            scan.solid = scan.solid && row[x] == scan.pixel;
        }
    }
    return scan;
}

// The window's pixel layout with alpha (ARGB8888 for an XRGB window): a texture in it blends onto the
// window without a per-pixel swizzle. Without a window (headless screenshots draw on ARGB8888), ARGB8888.
Uint32 TextureFormat(SDL_Renderer* renderer) {
    SDL_Window* window = SDL_RenderGetWindow(renderer);
    const Uint32 format =
        window != nullptr ? SDL_GetWindowPixelFormat(window) : static_cast<Uint32>(SDL_PIXELFORMAT_UNKNOWN);
    int bits = 0;
    Uint32 r = 0;
    Uint32 g = 0;
    Uint32 b = 0;
    Uint32 a = 0;
    // A window with 16-bit or 24-bit pixels ends up here too, since the rest of the cache works on
    // 32-bit words.
    if (format == SDL_PIXELFORMAT_UNKNOWN ||
        SDL_PixelFormatEnumToMasks(format, &bits, &r, &g, &b, &a) != SDL_TRUE ||
        SDL_BYTESPERPIXEL(format) != 4) {
        return SDL_PIXELFORMAT_ARGB8888;
    }
    // Without an alpha mask, the bits no colour uses become alpha. For XRGB8888 the colours cover
    // 0x00FFFFFF, which leaves 0xFF000000 and so gives ARGB8888.
    const Uint32 withAlpha = SDL_MasksToPixelFormatEnum(32, r, g, b, a != 0 ? a : ~(r | g | b));
    return withAlpha != SDL_PIXELFORMAT_UNKNOWN ? withAlpha : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888);
}

// Uploads the surface (and frees it). A raster of one colour is kept as a single pixel of it, which
// draws the same stretched, and is drawn as a fill.
// The surface in the renderer's texture format (it is freed when converted): converted once, at upload,
// rather than on every draw (SVG rasters come as ABGR8888).
SDL_Surface* InTextureFormat(SDL_Renderer* renderer, SDL_Surface* surface) {
    const Uint32 format = TextureFormat(renderer);
    if (surface == nullptr || surface->format->format == format) {
        return surface;
    }
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, format, 0);
    // A failed conversion is not an error: the surface is still valid and is uploaded in its own
    // format.
    if (converted == nullptr) {
        return surface;
    }
    SDL_FreeSurface(surface);
    return converted;
}

// Takes over the surface and frees it on every path; the returned texture is the caller's to
// destroy. The pixels are scanned only when a raster is passed to receive the result, which Dot
// does not do.
SDL_Texture* Upload(SDL_Renderer* renderer, SDL_Surface* surface, SpriteCache::Raster* raster = nullptr) {
    if (surface == nullptr) {
        return nullptr;
    }
    surface = InTextureFormat(renderer, surface);
    if (raster != nullptr) {
        const Scan scan = ScanPixels(surface);
        raster->opaque = scan.opaque;
        raster->solid = scan.solid;
        if (scan.solid) {
            Uint8 r = 0;
            Uint8 g = 0;
            Uint8 b = 0;
            Uint8 a = 0;
            SDL_GetRGBA(scan.pixel, surface->format, &r, &g, &b, &a);
            raster->colour = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
            SDL_Surface* pixel = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, surface->format->format);
            // If the single pixel can't be allocated, the full surface is uploaded instead and the
            // raster still counts as solid.
            if (pixel != nullptr) {
                *static_cast<Uint32*>(pixel->pixels) = scan.pixel;
                SDL_FreeSurface(surface);
                surface = pixel;
            }
        }
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    if (texture != nullptr) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    return texture;
}

// The surface's pixels converted to `format` where they are (both are 32-bit) and packed.
bool Pack(SDL_Surface* surface, Uint32 format, std::vector<uint32_t>& words) {
    if (SDL_MUSTLOCK(surface) || surface->format->BytesPerPixel != 4 || SDL_BYTESPERPIXEL(format) != 4) {
        return false;
    }
    // Overwrites the surface's pixels without changing its format field, so after this the caller
    // may only read its size and free it.
    if (surface->format->format != format &&
        SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels, surface->pitch,
                          format, surface->pixels, surface->pitch) != 0) {
        return false;
    }
    const auto* pixels = static_cast<const uint32_t*>(surface->pixels);
    const size_t w = static_cast<size_t>(surface->w);
    // PackPixels takes one unbroken run of pixels. Rows without padding already are one; otherwise
    // the rows are first copied together without it.
    if (surface->pitch == surface->w * 4) {
        words = PackPixels(pixels, w * static_cast<size_t>(surface->h));
        return true;
    }
    std::vector<uint32_t> rows;
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const Uint8*>(surface->pixels) +
                                                            static_cast<ptrdiff_t>(y) * surface->pitch);
        rows.insert(rows.end(), row, row + w);
    }
    words = PackPixels(rows.data(), rows.size());
    return true;
}

// Packed pixels in another 32-bit layout (an unusual window's).
std::vector<uint32_t> Repacked(const std::vector<uint32_t>& words, int w, int h, Uint32 from, Uint32 to) {
    // An empty result stands for a failed unpacking or conversion.
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    if (!UnpackPixels(words, pixels.data(), w, h, w * 4) ||
        SDL_ConvertPixels(w, h, from, pixels.data(), w * 4, to, pixels.data(), w * 4) != 0) {
        return {};
    }
    return PackPixels(pixels.data(), pixels.size());
}

// The quarter octave a drawing factor is rounded up to.
int Step(float factor) {
    // A mirrored sprite has a negative factor and needs the same raster, hence the absolute value.
    // The clamp also keeps a factor of 0 away from the logarithm and limits the steps to -24 to
    // 24.
    factor = std::clamp(std::abs(factor), 1.0f / 64.0f, 64.0f);
    // Factor 1.1 gives 0.55 and so step 1, a raster 2^(1/4) = 1.19 times the base size, which is
    // shrunk a little when drawn rather than enlarged. The small subtraction keeps rounding noise
    // from lifting an exact step: 4.00001 still becomes 4.
    return static_cast<int>(std::ceil(std::log2(factor) * 4.0f - 1e-4f));
}

// The raster of an SVG: the window's exact scale is part of the key, so a sprite drawn at its own size is
// a 1:1 copy.
int64_t Key(float baseScale, int step) {
    uint32_t baseBits = 0;
    std::memcpy(&baseBits, &baseScale, sizeof baseBits);
    // The low byte holds the step, and the 32 bits of the scale sit above it. Steps from -24 to 24
    // stay distinct as bytes (-1 becomes 255), and scales that differ in a single bit get separate
    // rasters.
    return static_cast<int64_t>(baseBits) << 8 | static_cast<uint8_t>(step);
}

} // namespace

// The pixel format and alpha mask are settled here, before a thread can be started, which is why
// RasterPixels may read them without the lock.
SpriteCache::SpriteCache(SDL_Renderer* renderer, Log& log) : renderer(renderer), log(log) {
    SDL_RendererInfo info{};
    software = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    format = TextureFormat(renderer);
    if (SDL_PixelFormat* layout = SDL_AllocFormat(format)) {
        alphaMask = layout->Amask;
        SDL_FreeFormat(layout);
    }
}

// The renderer must still exist at this point, because the textures destroyed below belong to it.
SpriteCache::~SpriteCache() {
    {
        std::lock_guard lock(mutex);
        // Set under the lock, so the thread can't miss it between testing its condition and going
        // to sleep.
        stopping = true;
    }
    changed.notify_all();
    if (preparer.joinable()) {
        // Waits for the raster in progress, if there is one; jobs still queued are abandoned.
        preparer.join();
    }
    for (auto& [path, entry] : entries) {
        for (auto& [key, raster] : entry.rasters) {
            SDL_DestroyTexture(raster.texture);
        }
    }
    if (dot != nullptr) {
        SDL_DestroyTexture(dot);
    }
}

// A failed file keeps its entry, so it is reported once and not read again on every draw. Entries
// are found by the path's text as given.
SpriteCache::Entry& SpriteCache::Load(const std::filesystem::path& file) {
    auto [it, inserted] = entries.try_emplace(file.string());
    Entry& e = it->second;
    if (!inserted) {
        return e;
    }
    std::string bytes;
    std::string why;
    const bool read =
        root.empty() ? ReadResourceFile(file, bytes, why) : ReadResourceFile(root, file, bytes, why);
    if (!read || bytes.empty()) {
        log.Error("Cannot read sprite " + file.string() + (read ? ": the file is empty" : ": " + why));
        e.failed = true;
        return e;
    }
    e.data.assign(bytes.begin(), bytes.end());
    // The stream reads e.data in place, so it has to be closed before the data is cleared or
    // changed.
    SDL_RWops* rw = SDL_RWFromConstMem(e.data.data(), static_cast<int>(e.data.size()));
    // IMG_isSVG puts the stream back where it was, so the decoder further down still starts at the
    // first byte.
    e.svg = IMG_isSVG(rw) != 0;
    if (e.svg) {
        SDL_RWclose(rw);
        if (!SvgDeclaredSize({reinterpret_cast<const char*>(e.data.data()), e.data.size()}, e.size)) {
            log.Error("Cannot decode sprite " + file.string() + ": no width and height in units");
            e.failed = true;
            e.data.clear();
        }
        if (disk != nullptr) {
            e.hash = RasterCache::Hash(e.data);
        }
        return e; // rasterised when drawn, at the size drawn (CappedRasterSize)
    }
    // A PNG is loaded once and kept.
    SDL_Surface* surface = IMG_Load_RW(rw, 0);
    SDL_RWclose(rw);
    if (surface == nullptr || surface->w <= 0 || surface->h <= 0) {
        log.Error("Cannot decode sprite " + file.string() + ": " + IMG_GetError());
        if (surface != nullptr) {
            SDL_FreeSurface(surface);
        }
        e.failed = true;
        e.data.clear();
        return e;
    }
    e.size = {static_cast<float>(surface->w), static_cast<float>(surface->h)};
    e.data.clear();
    // Key 0 holds the only raster of a file that is not an SVG, and Find returns it for any scale
    // and factor. It has no packed pixels, so its texture could not be rebuilt if it were
    // released.
    e.rasters[0].texture = Upload(renderer, surface, &e.rasters[0]);
    if (e.rasters[0].texture == nullptr) {
        log.Error("Cannot upload sprite " + file.string() + ": " + SDL_GetError());
        e.rasters.clear();
        e.failed = true;
    }
    return e;
}

// Costs no rasterising: the size of an SVG comes from its declared width and height. The answer
// turns false later if rasterising the sprite fails.
bool SpriteCache::Size(const std::filesystem::path& file, Vec2& size) {
    Entry& e = Load(file);
    size = e.size;
    return !e.failed;
}

// Rasterises on the spot if the size is missing. The result may still have no texture, which is up
// to MakeTexture, and EndFrame may drop the raster, so the pointer should not be held across
// frames.
SpriteCache::Raster* SpriteCache::Find(const std::filesystem::path& file, float baseScale, float factor) {
    Entry& e = Load(file);
    if (e.failed) {
        return nullptr;
    }
    if (!e.svg) {
        return &e.rasters.begin()->second;
    }
    const int step = Step(factor);
    const int64_t key = Key(baseScale, step);
    auto it = e.rasters.find(key);
    if (it == e.rasters.end()) {
        // Uses the rounded step, not the factor, so that every factor sharing a key gets the same
        // raster. With baseScale 2 and factor 1.1 the step is 1 and ppu 2.38, and a sprite 100
        // units wide asks for about 238 pixels before the cap.
        float ppu = baseScale * std::exp2(static_cast<float>(step) / 4.0f);
        const RasterSize size = CappedRasterSize(e.size.x * ppu, e.size.y * ppu);
        Raster r;
        std::string fault;
        const bool made = RasterPixels(e.data, e.hash, size.width, size.height, r, fault);
        // Finish goes first even when no raster was made, because it is what logs the fault.
        if (!Finish(r, fault) || !made) {
            log.Error("Cannot rasterise sprite " + file.string());
            // One size that fails marks the whole sprite as failed, so later calls return null at
            // every size without trying again.
            e.failed = true;
            return nullptr;
        }
        it = e.rasters.emplace(key, std::move(r)).first;
    }
    return &it->second;
}

// Runs on the calling thread or on the preparer, so it touches neither entries nor textures and
// passes a fault back for Finish to log. Packed pixels in memory are in the window's format, those
// on disk in ARGB8888, and they are converted on the way in or out when the two differ.
bool SpriteCache::RasterPixels(const std::vector<unsigned char>& svg, uint64_t hash, int w, int h, Raster& r,
                               std::string& fault) const {
    RasterCache::Packed stored;
    if (disk != nullptr && disk->LoadPacked(hash, w, h, stored, fault)) {
        r.width = stored.width;
        r.height = stored.height;
        r.packed = format == SDL_PIXELFORMAT_ARGB8888
                       ? std::move(stored.words)
                       : Repacked(stored.words, r.width, r.height, SDL_PIXELFORMAT_ARGB8888, format);
    } else {
        SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
        SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, w, h);
        SDL_RWclose(rw);
        if (surface == nullptr || !Pack(surface, format, r.packed)) {
            // Reached with a null surface as well, which SDL_FreeSurface ignores.
            SDL_FreeSurface(surface);
            return false;
        }
        r.width = surface->w;
        r.height = surface->h;
        SDL_FreeSurface(surface);
        if (disk != nullptr) {
            // Filed under the size asked for, but carrying the size SDL_image gave back. This
            // happens before a raster of one colour is cut to a pixel, so the disk holds the full
            // raster and the scan below is repeated after each load.
            disk->SavePacked(hash, w, h,
                             {r.width, r.height,
                              format == SDL_PIXELFORMAT_ARGB8888
                                  ? r.packed
                                  : Repacked(r.packed, r.width, r.height, format, SDL_PIXELFORMAT_ARGB8888)});
        }
    }
    const PackedScan scan = ScanPacked(r.packed, alphaMask);
    r.opaque = scan.opaque;
    r.solid = scan.solid;
    if (scan.solid) {
        r.packed = PackPixels(&scan.pixel, 1); // drawn as a fill of its colour (Finish)
        r.width = 1;
        r.height = 1;
    }
    return !r.packed.empty();
}

// The part of making a raster that must stay on the calling thread: logging and creating textures.
// A raster of several colours leaves without a texture and gets one when it is first drawn.
bool SpriteCache::Finish(Raster& r, const std::string& fault) {
    if (!fault.empty()) {
        log.Info(fault);
    }
    if (disk != nullptr) {
        disk->ReportWriteFailure();
    }
    if (!r.solid) {
        return true;
    }
    // One colour: kept as a single pixel of it, which draws the same stretched, and drawn as a fill.
    SDL_PixelFormat* layout = SDL_AllocFormat(format);
    if (layout == nullptr) {
        return false;
    }
    Uint8 red = 0;
    Uint8 green = 0;
    Uint8 blue = 0;
    Uint8 alpha = 0;
    // Relies on the packed form of a single pixel ending in that pixel's own value.
    SDL_GetRGBA(r.packed.back(), layout, &red, &green, &blue, &alpha);
    SDL_FreeFormat(layout);
    r.colour = {red / 255.0f, green / 255.0f, blue / 255.0f, alpha / 255.0f};
    return MakeTexture(r);
}

// Can be called again at any time: an existing texture is kept, and one released by EndFrame is
// rebuilt from the packed pixels, which stay in place.
bool SpriteCache::MakeTexture(Raster& r) {
    if (r.texture != nullptr) {
        return true;
    }
    if (software) {
        // The software renderer's streaming texture is its pixels: unpacked straight into them.
        r.texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, r.width, r.height);
        void* pixels = nullptr;
        int pitch = 0;
        if (r.texture != nullptr && SDL_LockTexture(r.texture, nullptr, &pixels, &pitch) == 0) {
            const bool unpacked =
                UnpackPixels(r.packed, static_cast<uint32_t*>(pixels), r.width, r.height, pitch);
            SDL_UnlockTexture(r.texture);
            // A locked texture has no defined content until it is written, so one that was only
            // partly unpacked is thrown away. It is unlocked first in either case.
            if (!unpacked) {
                SDL_DestroyTexture(r.texture);
                r.texture = nullptr;
            }
        } else if (r.texture != nullptr) {
            SDL_DestroyTexture(r.texture);
            r.texture = nullptr;
        }
    } else {
        std::vector<uint32_t> pixels(static_cast<size_t>(r.width) * static_cast<size_t>(r.height));
        if (UnpackPixels(r.packed, pixels.data(), r.width, r.height, r.width * 4)) {
            r.texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, r.width, r.height);
            if (r.texture != nullptr &&
                SDL_UpdateTexture(r.texture, nullptr, pixels.data(), r.width * 4) != 0) {
                SDL_DestroyTexture(r.texture);
                r.texture = nullptr;
            }
        }
    }
    if (r.texture != nullptr) {
        SDL_SetTextureBlendMode(r.texture, SDL_BLENDMODE_BLEND);
    }
    return r.texture != nullptr;
}

// When this returns null, `opaque` is left as the caller set it.
SDL_Texture* SpriteCache::Texture(const std::filesystem::path& file, float baseScale, float factor,
                                  bool* opaque) {
    const Raster* r = Drawn(file, baseScale, factor);
    if (r == nullptr) {
        return nullptr;
    }
    if (opaque != nullptr) {
        *opaque = r->opaque;
    }
    return r->texture;
}

// Stamping the frame restarts both of EndFrame's age limits. A texture that can't be made does not
// mark the sprite as failed, so the next draw tries again.
const SpriteCache::Raster* SpriteCache::Drawn(const std::filesystem::path& file, float baseScale,
                                              float factor) {
    Raster* r = Find(file, baseScale, factor);
    if (r == nullptr || !MakeTexture(*r)) {
        return nullptr;
    }
    r->lastUsed = frame;
    return r;
}

// Secures the packed pixels, not a texture: the raster stays until ReleaseKept, and its first draw
// only has to unpack it.
void SpriteCache::Keep(const std::filesystem::path& file, float baseScale, float factor) {
    if (Raster* r = Find(file, baseScale, factor)) {
        r->lastUsed = frame;
        r->kept = true;
    }
}

void SpriteCache::ReleaseKept() {
    for (auto& [path, entry] : entries) {
        for (auto& [key, raster] : entry.rasters) {
            raster.kept = false;
        }
    }
    std::lock_guard lock(mutex);
    // The job being rasterised and the results not yet collected can't be withdrawn. They carry
    // the old generation, by which CollectPrepared knows not to keep them.
    ++generation;
    // Only queued jobs are taken off the count. With three queued, one running and one prepared,
    // it falls from 5 to 2.
    unfinished -= jobs.size();
    jobs.clear();
}

// Until this is called, Prepare does its work on the spot. A second call changes nothing.
void SpriteCache::PrepareInBackground() {
    if (!preparer.joinable()) {
        preparer = std::thread([this] { Preparer(); });
    }
}

// Returns true if the raster was queued, and false if it was dealt with here, which includes a
// sprite that failed.
bool SpriteCache::Prepare(const std::filesystem::path& file, float baseScale, float factor) {
    Entry& e = Load(file);
    const int step = Step(factor);
    const int64_t key = Key(baseScale, step);
    const float ppu = baseScale * std::exp2(static_cast<float>(step) / 4.0f);
    const RasterSize size = CappedRasterSize(e.size.x * ppu, e.size.y * ppu);
    // Only rasterising takes long: what the raster cache holds is read here (and the thread's own heap
    // stays small).
    if (!preparer.joinable() || e.failed || !e.svg || e.rasters.contains(key) || disk == nullptr ||
        disk->Has(e.hash, size.width, size.height)) {
        Keep(file, baseScale, factor);
        return false;
    }
    {
        std::lock_guard lock(mutex);
        // The job has its own copy of the SVG bytes, so the thread never reads the entries. The
        // key is not in the entry until the result is collected, so a second call before then can
        // queue the same raster again.
        jobs.push_back({file.string(), key, size.width, size.height, e.hash, e.data, generation});
        ++unfinished;
    }
    // The thread and WaitPrepared sleep on the same condition variable for different reasons, so
    // all sleepers are woken and each tests its own condition.
    changed.notify_all();
    return true;
}

// Counts a job until its result is collected, so this stays true after the thread is done, up to
// the next EndFrame or WaitPrepared.
bool SpriteCache::Preparing() const {
    std::lock_guard lock(mutex);
    return unfinished > 0;
}

void SpriteCache::WaitPrepared() {
    {
        std::unique_lock lock(mutex);
        // Everything outstanding is done when the results waiting match the count; with no jobs
        // that is 0 == 0 and there is no wait. The lock is released before CollectPrepared, which
        // takes it itself.
        changed.wait(lock, [this] { return prepared.size() == unfinished; });
    }
    CollectPrepared();
}

void SpriteCache::Preparer() {
    std::unique_lock lock(mutex);
    for (;;) {
        changed.wait(lock, [this] { return stopping || !jobs.empty(); });
        // Tested before the queue, so stopping wins over jobs that are still waiting.
        if (stopping) {
            return;
        }
        Prepared p;
        p.job = std::move(jobs.front());
        jobs.pop_front();
        // Rasterising runs unlocked, otherwise Prepare and EndFrame would stall for as long as it
        // takes.
        lock.unlock();
        p.made = RasterPixels(p.job.svg, p.job.hash, p.job.width, p.job.height, p.raster, p.fault);
        lock.lock();
        // A failed job is handed over too: WaitPrepared needs the count to come out, and the error
        // is logged on the calling thread.
        prepared.push_back(std::move(p));
        changed.notify_all();
    }
}

// Takes the results in one swap under the lock and then works on them without it, so the thread
// can go on with the next job.
void SpriteCache::CollectPrepared() {
    std::vector<Prepared> ready;
    uint64_t now = 0;
    {
        std::lock_guard lock(mutex);
        ready.swap(prepared);
        unfinished -= ready.size();
        now = generation;
    }
    for (Prepared& p : ready) {
        auto found = entries.find(p.job.file);
        if (found == entries.end() || found->second.failed) {
            continue;
        }
        Entry& e = found->second;
        // The raster may be there already, from a draw in the meantime or a duplicate job. The
        // existing one stays, since its texture may be in use, and only its age and kept mark are
        // updated.
        auto [it, added] = e.rasters.try_emplace(p.job.key);
        if (added) {
            if (!Finish(p.raster, p.fault) || !p.made) {
                log.Error("Cannot rasterise sprite " + p.job.file);
                e.rasters.erase(it);
                e.failed = true;
                continue;
            }
            it->second = std::move(p.raster);
        } else if (!p.fault.empty()) {
            log.Info(p.fault);
        }
        // Stamped with the current frame because EndFrame sweeps right after collecting and would
        // otherwise judge a new raster by an old frame number.
        it->second.lastUsed = std::max(it->second.lastUsed, frame);
        // A job queued in generation 4 and collected in generation 5 is not kept, but stays usable
        // until it ages out. A raster that was already kept remains so.
        it->second.kept = it->second.kept || p.job.generation == now;
    }
}

// Only looks and never loads: a file not yet asked for gives false, and so does a raster still
// with the thread.
bool SpriteCache::Has(const std::filesystem::path& file, float baseScale, float factor) const {
    auto it = entries.find(file.string());
    if (it == entries.end() || it->second.failed) {
        return false;
    }
    const Entry& e = it->second;
    return e.svg ? e.rasters.contains(Key(baseScale, Step(factor))) : !e.rasters.empty();
}

SDL_Texture* SpriteCache::Dot() {
    if (dot != nullptr) {
        return dot;
    }
    constexpr int kSide = 64;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888);
    if (s == nullptr) {
        return nullptr;
    }
    for (int y = 0; y < kSide; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < kSide; ++x) {
            // Measures from the pixel's centre, mapped to -1 to 1 across the texture: x = 0 gives
            // -0.984 and x = 63 gives 0.984, so the dot is symmetric.
            float dx = (static_cast<float>(x) + 0.5f) / kSide * 2.0f - 1.0f;
            float dy = (static_cast<float>(y) + 0.5f) / kSide * 2.0f - 1.0f;
            float r = std::sqrt(dx * dx + dy * dy);
            float a = std::clamp(1.0f - r, 0.0f, 1.0f);
            a = a * a * (3.0f - 2.0f * a); // soft edge
            // The colour stays white even where alpha is 0, so filtering at other sizes does not
            // darken the edge. Halfway out, r = 0.5 gives a = 0.5 and an alpha of 128.
            row[x] = static_cast<Uint32>(std::lround(a * 255.0f)) << 24 | 0x00FFFFFFu;
        }
    }
    dot = Upload(renderer, s);
    return dot;
}

// Meant to be called once per drawn frame, as both age limits count these calls. Finished
// background rasters are taken in before the sweep.
void SpriteCache::EndFrame() {
    ++frame;
    if (preparer.joinable()) {
        CollectPrepared();
    }
    for (auto& [path, entry] : entries) {
        // Other images are never dropped, since they have no packed pixels or file data left to
        // rebuild a texture from.
        if (!entry.svg) {
            continue;
        }
        for (auto it = entry.rasters.begin(); it != entry.rasters.end();) {
            Raster& r = it->second;
            if (!r.kept && frame - r.lastUsed > kKeepFrames) {
                SDL_DestroyTexture(r.texture);
                it = entry.rasters.erase(it);
                continue;
            }
            // Applies to kept rasters as well, whose packed pixels remain for the next draw. A
            // one-colour raster keeps its texture, which is a single pixel.
            if (r.texture != nullptr && !r.solid && frame - r.lastUsed > kTextureFrames) {
                SDL_DestroyTexture(r.texture);
                r.texture = nullptr;
            }
            ++it;
        }
    }
}

size_t SpriteCache::RasterCount() const {
    size_t n = 0;
    for (const auto& [path, entry] : entries) {
        n += entry.rasters.size();
    }
    return n;
}

// Leaves out the dot, which belongs to no entry. The gap to RasterCount is the rasters held only
// as packed pixels.
size_t SpriteCache::TextureCount() const {
    size_t n = 0;
    for (const auto& [path, entry] : entries) {
        for (const auto& [key, raster] : entry.rasters) {
            n += raster.texture != nullptr ? 1 : 0;
        }
    }
    return n;
}

} // namespace platform
