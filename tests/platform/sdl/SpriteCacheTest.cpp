#include "platform/sdl/SpriteCache.h"
#include "platform/services/MemoryLog.h"
#include "tests/platform/services/TempFolder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace platform::test {
namespace {

// Two colours (a sprite of one is kept as a single pixel and drawn as a fill).
const std::string TwoColours =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="4">)"
    R"(<rect width="8" height="4" fill="#3366cc"/><rect width="1" height="1" fill="#fff"/></svg>)";

class SpriteCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        target = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(target);
        ASSERT_NE(renderer, nullptr);
    }
    void TearDown() override {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
    }
    std::filesystem::path Sprite(const std::string& name, const std::string& colour) {
        const std::filesystem::path file = folder.path / (name + ".svg");
        std::ofstream(file) << std::string(TwoColours).replace(TwoColours.find("3366cc"), 6, colour);
        return file;
    }
    // The colour the sprite draws in, stretched over the target.
    Uint32 Draw(SpriteCache& sprites, const std::filesystem::path& file) {
        SDL_RenderCopy(renderer, sprites.Texture(file, 1.0f, 1.0f), nullptr, nullptr);
        SDL_RenderFlush(renderer);
        return static_cast<const Uint32*>(target->pixels)[5 * target->pitch / 4 + 5] & 0xFFFFFF;
    }

    TempFolder folder;
    MemoryLog log;
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
};

// A raster keeps its pixels packed: warming makes no texture, a drawn one gets its texture, gives it up
// when it has not been drawn for a second and draws the same when it is shown again.
TEST_F(SpriteCacheTest, ARasterNotDrawnForASecondGivesItsTextureUpAndDrawsTheSameAgain) {
    const std::filesystem::path kept = Sprite("Kept", "3366cc");
    const std::filesystem::path drawn = Sprite("Drawn", "cc3300");
    SpriteCache sprites(renderer, log);
    sprites.Keep(kept, 1.0f, 1.0f);
    EXPECT_EQ(sprites.RasterCount(), 1u);
    EXPECT_EQ(sprites.TextureCount(), 0u);
    EXPECT_EQ(Draw(sprites, drawn), 0xCC3300u);
    EXPECT_EQ(sprites.TextureCount(), 1u);
    for (int frame = 0; frame < 61; ++frame) {
        sprites.EndFrame();
    }
    EXPECT_EQ(sprites.RasterCount(), 2u);
    EXPECT_EQ(sprites.TextureCount(), 0u);
    EXPECT_EQ(Draw(sprites, drawn), 0xCC3300u);
    EXPECT_EQ(Draw(sprites, kept), 0x3366CCu);
    EXPECT_EQ(sprites.TextureCount(), 2u);
    EXPECT_TRUE(log.lines.empty());
}

// In the background, rasters the raster cache lacks are made off the drawing thread and kept once
// collected; those asked for a scene that has gone since are not kept. What the cache holds is read at once.
TEST_F(SpriteCacheTest, RastersPreparedInTheBackgroundAreKeptUnlessTheirSceneHasGone) {
    const std::filesystem::path rasters = folder.path / "cache";
    const std::filesystem::path blue = Sprite("Blue", "3366cc");
    const std::filesystem::path red = Sprite("Red", "cc3300");
    {
        SpriteCache sprites(renderer, log);
        sprites.KeepRastersIn(rasters);
        sprites.PrepareInBackground();
        ASSERT_TRUE(sprites.PreparesInBackground());
        EXPECT_TRUE(sprites.Prepare(blue, 1.0f, 1.0f));
        EXPECT_TRUE(sprites.Prepare(blue, 1.0f, 2.0f));
        sprites.WaitPrepared();
        EXPECT_FALSE(sprites.Preparing());
        EXPECT_EQ(sprites.RasterCount(), 2u);
        EXPECT_EQ(sprites.TextureCount(), 0u);
        EXPECT_FALSE(sprites.Prepare(blue, 1.0f, 1.0f)); // made already
        EXPECT_TRUE(sprites.Prepare(red, 1.0f, 1.0f));
        sprites.ReleaseKept(); // another scene loads before it is collected
        sprites.WaitPrepared();
        for (int frame = 0; frame < 400; ++frame) {
            sprites.EndFrame();
        }
        EXPECT_EQ(sprites.RasterCount(), 0u); // the blue ones were released too
    }
    // The next launch: the blue raster is on disk, read here and kept.
    SpriteCache sprites(renderer, log);
    sprites.KeepRastersIn(rasters);
    sprites.PrepareInBackground();
    EXPECT_FALSE(sprites.Prepare(blue, 1.0f, 1.0f));
    EXPECT_FALSE(sprites.Preparing());
    for (int frame = 0; frame < 400; ++frame) {
        sprites.EndFrame();
    }
    EXPECT_EQ(sprites.RasterCount(), 1u);
    EXPECT_EQ(Draw(sprites, blue), 0x3366CCu);
    EXPECT_TRUE(log.lines.empty());
}

} // namespace
} // namespace platform::test
