// The shipped game scene drawn by the desktop's renderer: once its sprites are warmed after the load, its
// panels open without rasterising anything.
#include "menus/MenuState.h"
#include "progression/AchievementButton.h"
#include "progression/AchievementsMenu.h"
#include "run/Tools.h"
#include "tests/fixtures/GameFixture.h"

#include "platform/scene/Node.h"
#include "platform/sdl/SceneRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <gtest/gtest.h>

#include <string>

namespace velmora::test {
namespace {

// Checks that opening panels costs no new sprite rasterising once the scene has been warmed. The
// fixture draws in software onto a 1280x720 surface in memory, so no window is needed. The test
// draws and warms the scene, notes the raster count, then opens one panel after another and
// expects the count to stay the same after each draw.
class PanelSpritesTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_EQ(TTF_Init(), 0);
        surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr);
        prefs.SetString("Username", "Ana"); // not a first launch
    }
    void TearDown() override {
        // The renderer draws into the surface, so it has to go first.
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        TTF_Quit();
        GameFixture::TearDown();
    }
    // Opens the panel and lets it grow in whole, undrawn.
    void Open(const std::string& path) {
        At(path).Get<MenuState>()->OpenMenu();
        // No draw happens during these ticks, so the test's next Draw is the first to show the
        // opened panel.
        Tick(60);
    }
    void Close(const std::string& path) {
        At(path).Get<MenuState>()->CloseMenu();
        Tick(60);
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
};

TEST_F(PanelSpritesTest, AfterWarmingTheListsAndTheirDetailsOpenWithoutRasterising) {
    LoadScene();
    // Being local to the test, this is destroyed before TearDown destroys the SDL renderer it
    // uses.
    platform::SceneRenderer scene(renderer, log);
    scene.Draw(*engine, 1280, 720);
    scene.Warm(*engine, 1280, 720);
    // Taken after both the first draw and the warming, so any later increase comes from a panel.
    const size_t warmed = scene.Sprites().RasterCount();

    At("Canvas/Achievements").Get<AchievementsMenu>()->LoadAchievementsMenu();
    Open("Canvas/Achievements");
    scene.Draw(*engine, 1280, 720);
    EXPECT_EQ(scene.Sprites().RasterCount(), warmed);

    Tools::AchievementIncrease("First Ride!", 1000); // a completed badge
    // Loads the list again after the progress changed, so the completed badge is part of what gets
    // drawn.
    At("Canvas/Achievements").Get<AchievementsMenu>()->LoadAchievementsMenu();
    At("Canvas/Achievements/Window/List/First Ride!").Get<AchievementButton>()->LoadAchievementPanel();
    Open("Canvas/Achievements/Detail");
    scene.Draw(*engine, 1280, 720);
    EXPECT_EQ(scene.Sprites().RasterCount(), warmed);
    Close("Canvas/Achievements/Detail");
    Close("Canvas/Achievements");

    Open("Canvas/Challenges");
    scene.Draw(*engine, 1280, 720);
    EXPECT_EQ(scene.Sprites().RasterCount(), warmed);
}

} // namespace
} // namespace velmora::test
