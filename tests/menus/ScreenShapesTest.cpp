// The game on phones, tablets and wide screens: the same game at every shape, with its controls at the
// screen's edges, clear of the platform's insets, and drawn where they take taps.
#include "tests/fixtures/GameProcess.h"
#include "tests/menus/MenusFixture.h"
#include "tests/platform/services/TempFolder.h"

#include "platform/ui/Control.h"
#include "platform/ui/EdgeFade.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Rect.h"
#include "platform/ui/ScreenView.h"

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <string>
#include <vector>

namespace velmora::test {
namespace {

struct Shape {
    const char* name;
    int w, h;
    platform::SafeArea insets; // pixels
};

const Shape kShapes[] = {
    {"16:9", 1280, 720, {}},        {"4:3 tablet", 1024, 768, {}},
    {"20:9 phone", 2400, 1080, {}}, {"20:9 phone with a notch and a home bar", 1560, 702, {86, 0, 0, 55}},
    {"21:9", 2520, 1080, {}},
};

TEST(ScreenShapes, TheWholeGamePlaysTheSameAtEveryShape) {
    auto play = [](const Shape& s) {
        std::vector<std::string> args = {"--headless", "--seed",
                                         "1",          "--prefs",
                                         ":memory:",   "--offline",
                                         "--time",     "2026-03-02 12:00:00",
                                         "--screen",   std::to_string(s.w) + "x" + std::to_string(s.h),
                                         "--script",   VELMORA_TEST_FIXTURES "/menus/whole-game.txt"};
        const platform::SafeArea& i = s.insets;
        if (i != platform::SafeArea{}) {
            args.push_back("--safe-area");
            args.push_back(std::to_string(static_cast<int>(i.left)) + "," +
                           std::to_string(static_cast<int>(i.top)) + "," +
                           std::to_string(static_cast<int>(i.right)) + "," +
                           std::to_string(static_cast<int>(i.bottom)));
        }
        return Play(args);
    };
    // Every press of the script finds its control uncovered, and the crash, the continue, the scores and
    // every position come at the same moments: the output is the same byte for byte.
    const Outcome wide = play(kShapes[0]);
    ASSERT_EQ(wide.status, 0) << wide.err;
    for (const Shape& s : kShapes) {
        const Outcome o = play(s);
        EXPECT_EQ(o.status, 0) << s.name << ": " << o.err;
        EXPECT_EQ(o.out, wide.out) << s.name;
    }
}

// The main menu and the run's HUD at each shape.
class ScreenShapesGame : public MenusFixture {
  protected:
    void SetUp() override {
        MenusFixture::SetUp();
        prefs.SetString("Username", "Ada"); // past the name entry
        LoadScene();
        Tick(60);
        // The day's gift first, then the menu comes in.
        ASSERT_TRUE(Press("Canvas/Daily Gift/Panel/Collect"));
        Tick(24);
        ASSERT_TRUE(Press("Canvas/Reward/Window/Collect"));
        Tick(120);
    }
    void Use(const Shape& s) {
        engine->input.screenWidth = s.w;
        engine->input.screenHeight = s.h;
        engine->input.safeArea = s.insets;
        Tick();
    }
    platform::Rect::Box Box(const std::string& path) { return At(path).Get<platform::Rect>()->WorldBox(); }

    // Controls at the screen's edges, with the edges they keep to.
    struct EdgeControl {
        const char* path;
        bool left, right, top, bottom;
    };
    // Each control at every shape: inside the safe area, as far from the edges it keeps to as at 16:9,
    // centred ones in the middle of the safe area, and a tap at its centre reaches it.
    void ExpectAtTheirEdges(const std::vector<EdgeControl>& controls) {
        Use(kShapes[0]);
        std::vector<platform::Rect::Box> at169;
        for (const auto& c : controls) {
            at169.push_back(Box(c.path));
        }
        for (const Shape& s : kShapes) {
            SCOPED_TRACE(s.name);
            Use(s);
            const platform::Rect::Box safe = platform::ScreenView::Of(engine->input).Safe();
            for (size_t i = 0; i < controls.size(); ++i) {
                const EdgeControl& c = controls[i];
                const platform::Rect::Box b = Box(c.path);
                const platform::Rect::Box was = at169[i];
                SCOPED_TRACE(c.path);
                EXPECT_TRUE(b.left >= safe.left && b.right <= safe.right && b.bottom >= safe.bottom &&
                            b.top <= safe.top);
                if (c.left) {
                    EXPECT_NEAR(b.left - safe.left, was.left + 240.0f, 0.01f);
                }
                if (c.right) {
                    EXPECT_NEAR(safe.right - b.right, 240.0f - was.right, 0.01f);
                }
                if (c.top) {
                    EXPECT_NEAR(safe.top - b.top, 135.0f - was.top, 0.01f);
                }
                if (c.bottom) {
                    EXPECT_NEAR(b.bottom - safe.bottom, was.bottom + 135.0f, 0.01f);
                }
                if (!c.left && !c.right) {
                    EXPECT_NEAR(b.Center().x, was.Center().x + safe.Center().x, 0.01f);
                }
                if (!c.top && !c.bottom) {
                    EXPECT_NEAR(b.Center().y, was.Center().y + safe.Center().y, 0.01f);
                }
                const auto* hit = platform::EventSystem::HitTest(*engine, b.Center());
                if (At(c.path).Get<platform::Control>() != nullptr) {
                    EXPECT_TRUE(hit != nullptr && &hit->GetNode() == &At(c.path));
                }
            }
        }
        Use(kShapes[0]);
    }
};

TEST_F(ScreenShapesGame, EdgeControlsKeepToTheirEdgesInsideTheSafeAreaAndTakeTapsWhereTheyAre) {
    ExpectAtTheirEdges({
        {"Canvas/Wallet", true, false, true, false},
        {"Canvas/Coins Badge", true, false, true, false},
        {"Canvas/Top/Score Badge", false, false, true, false},
        {"Canvas/Main Menu/Achievements", false, true, false, false},
        {"Canvas/Main Menu/Leaderboards", false, true, false, false},
        {"Canvas/Main Menu/Gifts", false, true, false, false},
        {"Canvas/Main Menu/Settings", false, true, false, false},
        {"Canvas/Main Menu/Tutorial", true, false, false, true},
    });
    ASSERT_TRUE(Press("Canvas/Main Menu/Play"));
    Tick(90);
    ASSERT_TRUE(At("Canvas/Game").ActiveInHierarchy());
    ExpectAtTheirEdges({
        {"Canvas/Game/Pause/Pause Button", false, true, true, false},
        {"Canvas/Game/Score Badge", false, false, true, false},
        {"Canvas/Wallet", true, false, true, false},
    });
}

TEST_F(ScreenShapesGame, NothingOnTheRoadOrBesideItPopsUpOrVanishesInSightOfTheWidestScreen) {
    // Road objects and small props start at x = 300 and leave at -300, inside a 21:9 screen's 315 units:
    // they must come in and go out faded; larger props start out of sight at 387.8.
    const float widest = platform::ScreenView::kMaxWidth / 2.0f;
    constexpr float kLongest = 60.0f; // half the longest of them, a bus
    for (const char* folder : {"Game/Prefab/Traffic", "Game/Prefab/Traps", "Game/Prefab/Pickups",
                               "Game/Prefab/Winds", "Game/Prefab/Environment"}) {
        const auto templates = engine->resources.LoadAll(folder);
        ASSERT_FALSE(templates.empty()) << folder;
        for (const platform::Node* source : templates) {
            const float start = source->localPosition.x;
            if (start - kLongest >= widest) {
                continue; // out of sight at both ends
            }
            const auto* fade = source->Get<platform::EdgeFade>();
            ASSERT_NE(fade, nullptr) << folder << "/" << source->name << " starts at " << start;
            EXPECT_EQ(fade->AlphaAt(start, widest), 0.0f) << source->name;
            EXPECT_EQ(fade->AlphaAt(-start, widest), 0.0f) << source->name;
            EXPECT_EQ(fade->AlphaAt(start, 240.0f), 1.0f) << source->name; // 16:9 draws it as ever
            EXPECT_EQ(fade->edge, start) << source->name; // whole once clear of its end
        }
    }
}

TEST(ScreenShapes, APhoneShowsTheMenuEdgeButtonsAtItsEdgeAndTheWorldInEveryCorner) {
    platform::test::TempFolder dir;
    const auto script = dir.path / "menu.txt";
    std::ofstream(script)
        << "wait 0.3\npress Canvas/Start Menu/Panel/Name\ntype Ada\n"
           "press Canvas/Start Menu/Panel/Start\nwait 1\npress Canvas/Tutorial/Got It\nwait 0.6\n"
           "press Canvas/Tutorial/Got It\nwait 1\npress Canvas/Daily Gift/Panel/Collect\nwait 0.4\n"
           "press Canvas/Reward/Window/Collect\nwait 4\nscreenshot menu\n";
    const Outcome o = Play({"--headless", "--seed", "1", "--prefs", ":memory:", "--offline", "--screen",
                            "2400x1080", "--script", script.string(), "--screenshots", dir.path.string()});
    ASSERT_EQ(o.status, 0) << o.err;
    SDL_Surface* loaded = IMG_Load((dir.path / "menu.png").string().c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->w, 2400);
    ASSERT_EQ(shot->h, 1080);
    // 4 pixels a unit; the settings button, laid out at x = 214 for 16:9, is 60 units further right at the
    // edge of the 600-unit-wide world: its round yellow face below its icon, at (274, -116).
    const platform::ScreenView view(shot->w, shot->h);
    auto pixel = [&](platform::Vec2 units) {
        const platform::Vec2 d = view.ToDrawing(units);
        const auto* p = static_cast<const Uint8*>(shot->pixels) + static_cast<int>(d.y) * shot->pitch +
                        static_cast<int>(d.x) * 3;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    const auto face = pixel({274.0f, -116.0f});
    EXPECT_TRUE(face[0] > 200 && face[1] > 120 && face[2] < 90)
        << face[0] << "," << face[1] << "," << face[2];
    const auto old = pixel({214.0f, -116.0f}); // where a 16:9 layout would have drawn it: the meadow
    EXPECT_FALSE(old[0] > 200 && old[1] > 120 && old[2] < 90) << old[0] << "," << old[1] << "," << old[2];
    // Every corner shows the world (the meadow or the road), never a black bar.
    for (int x : {2, shot->w - 3}) {
        for (int y : {2, shot->h - 3}) {
            const auto* p = static_cast<const Uint8*>(shot->pixels) + y * shot->pitch + x * 3;
            EXPECT_GT(p[0] + p[1] + p[2], 120) << x << "," << y;
        }
    }
    SDL_FreeSurface(shot);
}

} // namespace
} // namespace velmora::test
