#include "platform/sdl/RasterCache.h"
#include "platform/scene/RasterSize.h"
#include "platform/sdl/SpriteCache.h"
#include "platform/sdl/internal/PackedPixels.h"
#include "platform/services/MemoryLog.h"
#include "tests/platform/services/TempFolder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace platform::test {
namespace {

const std::string Svg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="4"><rect width="8" height="4" fill="#3366cc"/></svg>)";

Uint32 Pixel(SDL_Surface* s, int x, int y) {
    return static_cast<const Uint32*>(s->pixels)[y * s->pitch / 4 + x];
}

// A raster of one colour in ABGR8888, as SDL_image gives SVG rasters.
SDL_Surface* Filled(int w, int h, Uint32 argb) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
    SDL_FillRect(s, nullptr,
                 SDL_MapRGBA(s->format, (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, argb >> 24));
    return s;
}

void Edit(const std::filesystem::path& file, const std::function<void(std::string&)>& change) {
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    change(bytes);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(RasterCache, ARasterComesBackAsItWasSavedAndADamagedFileIsLoggedRemovedAndMissed) {
    TempFolder folder;
    MemoryLog log;
    RasterCache cache(folder.path / "sprites", log);
    // A run, lone pixels and a run again: both ways pixels are packed.
    SDL_Surface* raster = Filled(6, 3, 0x80336699);
    SDL_Rect lone{1, 0, 1, 1};
    SDL_FillRect(raster, &lone, SDL_MapRGBA(raster->format, 255, 0, 0, 255));
    lone.x = 2;
    SDL_FillRect(raster, &lone, SDL_MapRGBA(raster->format, 0, 255, 0, 0));
    SDL_Surface* other = Filled(3, 6, 0xFF000000);
    struct Case {
        const char* fault;
        std::function<void(std::string&)> damage;
    };
    const Case cases[] = {
        {"", [](std::string&) {}},
        {"of the wrong length", [](std::string& b) { b.resize(b.size() - 1); }},
        {"of the wrong length", [](std::string& b) { b += 'x'; }},
        {"of the wrong length", [](std::string& b) { b.resize(b.size() - 4); }},
        {"damaged", [](std::string& b) { b.back() = static_cast<char>(b.back() ^ 1); }},
        {"not a raster of this sprite", [](std::string& b) { b[0] = 'X'; }},
        {"not a raster of this sprite", [](std::string& b) { b.resize(10); }},
        {"not a raster of this sprite", [](std::string& b) { b.clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        log.lines.clear();
        cache.Save(42, raster);
        cache.Flush();
        const std::filesystem::path file = cache.File(42, 6, 3);
        ASSERT_TRUE(std::filesystem::exists(file));
        Edit(file, c.damage);
        SDL_Surface* loaded = cache.Load(42, 6, 3);
        if (*c.fault == 0) {
            ASSERT_NE(loaded, nullptr);
            EXPECT_EQ(loaded->format->format, SDL_PIXELFORMAT_ARGB8888);
            EXPECT_EQ(Pixel(loaded, 0, 0), 0x80336699u);
            EXPECT_EQ(Pixel(loaded, 1, 0), 0xFFFF0000u);
            EXPECT_EQ(Pixel(loaded, 2, 0), 0x0000FF00u);
            EXPECT_EQ(Pixel(loaded, 5, 2), 0x80336699u);
            EXPECT_TRUE(log.lines.empty());
            SDL_FreeSurface(loaded);
            continue;
        }
        EXPECT_EQ(loaded, nullptr);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].message.find(file.string()), std::string::npos) << log.lines[0].message;
        EXPECT_NE(log.lines[0].message.find(c.fault), std::string::npos) << log.lines[0].message;
        EXPECT_FALSE(std::filesystem::exists(file)); // so the next launch writes it afresh
    }
    // Another sprite's raster, or another size of it, is never taken for this one.
    cache.Save(7, other);
    cache.Flush();
    std::filesystem::copy_file(cache.File(7, 3, 6), cache.File(42, 3, 6));
    EXPECT_EQ(cache.Load(42, 3, 6), nullptr);
    EXPECT_EQ(cache.Load(42, 6, 4), nullptr); // never saved: missed without a word
    EXPECT_EQ(log.lines.size(), 2u);
    // A folder that cannot be written (a file is in its way): one line, and the game goes on.
    MemoryLog blockedLog;
    std::ofstream(folder.path / "in the way") << "x";
    {
        RasterCache blocked(folder.path / "in the way" / "sprites", blockedLog);
        blocked.Save(1, raster);
        blocked.Save(2, raster);
        EXPECT_EQ(blocked.Load(1, 6, 3), nullptr);
    }
    ASSERT_EQ(blockedLog.lines.size(), 1u);
    EXPECT_NE(blockedLog.lines[0].message.find("Cannot keep sprite rasters"), std::string::npos);
    SDL_FreeSurface(raster);
    SDL_FreeSurface(other);
}

TEST(RasterCache, ASecondLaunchTakesTheSpritesRasterFromTheCacheAndAnEditedSpriteIsRasterisedAfresh) {
    TempFolder folder;
    MemoryLog log;
    const std::filesystem::path svg = folder.path / "Box.svg";
    std::ofstream(svg) << Svg;
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr);
    const std::filesystem::path rasters = folder.path / "cache";
    // The colour the sprite draws in, from a fresh cache of a fresh launch.
    const auto drawn = [&] {
        SpriteCache sprites(renderer, log);
        sprites.KeepRastersIn(rasters);
        SDL_Texture* texture = sprites.Texture(svg, 1.0f, 1.0f);
        EXPECT_NE(texture, nullptr);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderFlush(renderer);
        return Pixel(target, 10, 10) & 0xFFFFFF;
    };
    EXPECT_EQ(drawn(), 0x3366CCu); // rasterised, and kept
    const std::filesystem::path file =
        RasterCache(rasters, log).File(RasterCache::Hash({Svg.begin(), Svg.end()}), 8, 4);
    ASSERT_TRUE(std::filesystem::exists(file));
    // A cached raster of another colour in its place shows that the next launch does not rasterise.
    SDL_Surface* green = Filled(8, 4, 0xFF00FF00);
    RasterCache(rasters, log).Save(RasterCache::Hash({Svg.begin(), Svg.end()}), green);
    SDL_FreeSurface(green);
    EXPECT_EQ(drawn(), 0x00FF00u);
    // The sprite edited: its content has another key.
    std::ofstream(svg) << std::string(Svg).replace(Svg.find("3366cc"), 6, "cc3300");
    EXPECT_EQ(drawn(), 0xCC3300u);
    // A damaged file: one line, and the real raster.
    Edit(file, [](std::string& b) { b.resize(b.size() / 2); });
    std::ofstream(svg) << Svg;
    EXPECT_EQ(drawn(), 0x3366CCu);
    EXPECT_EQ(log.lines.size(), 1u);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

// SDL_image makes some rasters a pixel off the size asked for (a 13 x 6 sprite at 2.1333 pixels a unit
// is asked for at 28 x 13 and comes at 29 x 13): the next launch still finds it under the size asked for.
TEST(RasterCache, ARasterAPixelOffTheSizeAskedForIsFoundAgainByThatSize) {
    TempFolder folder;
    MemoryLog log;
    const std::string svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="13" height="6"><rect width="13" height="6" fill="#3366cc"/></svg>)";
    const std::filesystem::path file = folder.path / "Wide.svg";
    std::ofstream(file) << svg;
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 128, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr);
    const std::filesystem::path rasters = folder.path / "cache";
    const float scale = 1024.0f / 480.0f;
    const auto size = [&] {
        SpriteCache sprites(renderer, log);
        sprites.KeepRastersIn(rasters);
        int w = 0;
        int h = 0;
        SDL_QueryTexture(sprites.Texture(file, scale, 1.0f), nullptr, nullptr, &w, &h);
        return std::pair{w, h};
    };
    const auto made = size();
    const RasterSize asked = CappedRasterSize(13 * scale, 6 * scale);
    ASSERT_NE(made, std::pair(asked.width, asked.height)); // what this case is about
    const uint64_t hash = RasterCache::Hash({svg.begin(), svg.end()});
    RasterCache cache(rasters, log);
    std::string fault;
    RasterCache::Packed kept;
    ASSERT_TRUE(cache.LoadPacked(hash, asked.width, asked.height, kept, fault)) << fault;
    EXPECT_EQ(std::pair(kept.width, kept.height), made);
    // A raster of another colour in its place shows that the next launch takes it rather than rasterising.
    std::vector<uint32_t> green(static_cast<size_t>(made.first * made.second), 0xFF00FF00u);
    cache.SavePacked(hash, asked.width, asked.height,
                     {made.first, made.second, PackPixels(green.data(), green.size())});
    cache.Flush();
    {
        SpriteCache sprites(renderer, log);
        sprites.KeepRastersIn(rasters);
        SDL_RenderCopy(renderer, sprites.Texture(file, scale, 1.0f), nullptr, nullptr);
        SDL_RenderFlush(renderer);
        EXPECT_EQ(Pixel(target, 10, 10), 0xFF00FF00u);
    }
    EXPECT_TRUE(log.lines.empty());
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

} // namespace
} // namespace platform::test
