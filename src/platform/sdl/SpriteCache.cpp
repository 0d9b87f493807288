#include "platform/sdl/SpriteCache.h"

#include "platform/services/Log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace platform {

namespace {

constexpr uint64_t kKeepFrames = 300;
constexpr int kMaxRasterSide = 4096;

bool Opaque(SDL_Surface* surface) {
    if (surface->format->Amask == 0) {
        return true;
    }
    if (SDL_MUSTLOCK(surface) || surface->format->BytesPerPixel != 4) {
        return false;
    }
    for (int y = 0; y < surface->h; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            if ((row[x] & surface->format->Amask) != surface->format->Amask) {
                return false;
            }
        }
    }
    return true;
}

SDL_Texture* Upload(SDL_Renderer* renderer, SDL_Surface* surface, bool* opaque = nullptr) {
    if (surface == nullptr) {
        return nullptr;
    }
    if (opaque != nullptr) {
        *opaque = Opaque(surface);
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    if (texture != nullptr) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    return texture;
}

} // namespace

SpriteCache::SpriteCache(SDL_Renderer* renderer, Log& log) : renderer_(renderer), log_(log) {}

SpriteCache::~SpriteCache() {
    for (auto& [path, entry] : entries_) {
        for (auto& [key, raster] : entry.rasters) {
            SDL_DestroyTexture(raster.texture);
        }
    }
    if (dot_ != nullptr) {
        SDL_DestroyTexture(dot_);
    }
}

SpriteCache::Entry& SpriteCache::Load(const std::filesystem::path& file) {
    auto [it, inserted] = entries_.try_emplace(file.string());
    Entry& e = it->second;
    if (!inserted) {
        return e;
    }
    std::ifstream in(file, std::ios::binary);
    e.data.assign(std::istreambuf_iterator<char>(in), {});
    if (e.data.empty()) {
        log_.Error("Cannot read sprite " + file.string());
        e.failed = true;
        return e;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(e.data.data(), static_cast<int>(e.data.size()));
    e.svg = IMG_isSVG(rw) != 0;
    // The SVG at its own size tells that size; a PNG is loaded once and kept.
    SDL_Surface* surface = e.svg ? IMG_LoadSVG_RW(rw) : IMG_Load_RW(rw, 0);
    SDL_RWclose(rw);
    if (surface == nullptr || surface->w <= 0 || surface->h <= 0) {
        log_.Error("Cannot decode sprite " + file.string() + ": " + IMG_GetError());
        if (surface != nullptr) {
            SDL_FreeSurface(surface);
        }
        e.failed = true;
        e.data.clear();
        return e;
    }
    e.size = {static_cast<float>(surface->w), static_cast<float>(surface->h)};
    if (e.svg) {
        SDL_FreeSurface(surface);
    } else {
        e.data.clear();
        e.rasters[0].texture = Upload(renderer_, surface, &e.rasters[0].opaque);
        if (e.rasters[0].texture == nullptr) {
            log_.Error("Cannot upload sprite " + file.string() + ": " + SDL_GetError());
            e.rasters.clear();
            e.failed = true;
        }
    }
    return e;
}

bool SpriteCache::Size(const std::filesystem::path& file, Vec2& size) {
    Entry& e = Load(file);
    size = e.size;
    return !e.failed;
}

SDL_Texture* SpriteCache::Texture(const std::filesystem::path& file, float baseScale, float factor,
                                  bool* opaque) {
    Entry& e = Load(file);
    if (e.failed) {
        return nullptr;
    }
    if (!e.svg) {
        Raster& r = e.rasters.begin()->second;
        r.lastUsed = frame_;
        if (opaque != nullptr) {
            *opaque = r.opaque;
        }
        return r.texture;
    }
    factor = std::clamp(std::abs(factor), 1.0f / 64.0f, 64.0f);
    int step = static_cast<int>(std::ceil(std::log2(factor) * 4.0f - 1e-4f));
    // The window's exact scale is part of the key, so a sprite drawn at its own size is a 1:1 copy.
    uint32_t baseBits = 0;
    std::memcpy(&baseBits, &baseScale, sizeof baseBits);
    int64_t key = static_cast<int64_t>(baseBits) << 8 | static_cast<uint8_t>(step);
    auto it = e.rasters.find(key);
    if (it == e.rasters.end()) {
        float ppu = baseScale * std::exp2(static_cast<float>(step) / 4.0f);
        // A hair under a whole pixel counts as that pixel: 480 units at 1280/480 are 1280 pixels.
        int w = std::clamp(static_cast<int>(std::ceil(e.size.x * ppu - 0.01f)), 1, kMaxRasterSide);
        int h = std::clamp(static_cast<int>(std::ceil(e.size.y * ppu - 0.01f)), 1, kMaxRasterSide);
        SDL_RWops* rw = SDL_RWFromConstMem(e.data.data(), static_cast<int>(e.data.size()));
        SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, w, h);
        SDL_RWclose(rw);
        Raster r;
        r.texture = Upload(renderer_, surface, &r.opaque);
        if (r.texture == nullptr) {
            log_.Error("Cannot rasterise sprite " + file.string());
            e.failed = true;
            return nullptr;
        }
        it = e.rasters.emplace(key, r).first;
    }
    it->second.lastUsed = frame_;
    if (opaque != nullptr) {
        *opaque = it->second.opaque;
    }
    return it->second.texture;
}

SDL_Texture* SpriteCache::Dot() {
    if (dot_ != nullptr) {
        return dot_;
    }
    constexpr int kSide = 64;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888);
    if (s == nullptr) {
        return nullptr;
    }
    for (int y = 0; y < kSide; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < kSide; ++x) {
            float dx = (static_cast<float>(x) + 0.5f) / kSide * 2.0f - 1.0f;
            float dy = (static_cast<float>(y) + 0.5f) / kSide * 2.0f - 1.0f;
            float r = std::sqrt(dx * dx + dy * dy);
            float a = std::clamp(1.0f - r, 0.0f, 1.0f);
            a = a * a * (3.0f - 2.0f * a); // soft edge
            row[x] = static_cast<Uint32>(std::lround(a * 255.0f)) << 24 | 0x00FFFFFFu;
        }
    }
    dot_ = Upload(renderer_, s);
    return dot_;
}

void SpriteCache::EndFrame() {
    ++frame_;
    for (auto& [path, entry] : entries_) {
        if (!entry.svg) {
            continue;
        }
        std::erase_if(entry.rasters, [this](auto& item) {
            if (frame_ - item.second.lastUsed > kKeepFrames) {
                SDL_DestroyTexture(item.second.texture);
                return true;
            }
            return false;
        });
    }
}

size_t SpriteCache::RasterCount() const {
    size_t n = 0;
    for (const auto& [path, entry] : entries_) {
        n += entry.rasters.size();
    }
    return n;
}

} // namespace platform
