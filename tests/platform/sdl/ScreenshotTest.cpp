/*
 * Renders a live scene to PNG files at several sizes, reads them back and checks the colours at
 * chosen points. The fixture loads the scene and runs it for a fixed number of ticks, so both
 * tests draw it at the same game time. Each picture goes from the engine through RenderScreenshot
 * to disk and then into a Picture, which must pass Ok() before its size or pixels are read. Points
 * are given in view units and turned into pixels for each picture's own size, so one point can be
 * checked at different shapes.
 */
#include "platform/engine/Engine.h"
#include "platform/sdl/internal/RenderScreenshot.h"
#include "platform/ui/OpacityGroup.h"
#include "platform/ui/ScreenView.h"
#include "tests/platform/Probe.h"

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>

namespace platform::test {
namespace {

// Channels are ints, so sums and differences such as c.r + 60 or c.r - c.b neither wrap nor lose
// their sign.
struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
};

// A saved PNG, read back.
class Picture {
  public:
    // A file that can't be loaded or converted leaves surface null, which Ok() reports. The
    // conversion to RGB24 fixes the layout at three bytes a pixel, which At() counts on whatever
    // format the PNG had.
    explicit Picture(const std::filesystem::path& png) {
        SDL_Surface* loaded = IMG_Load(png.string().c_str());
        if (loaded != nullptr) {
            surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Picture() { SDL_FreeSurface(surface); }
    // The destructor frees the surface, so a copy would free it a second time.
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool Ok() const { return surface != nullptr; }
    // Reads through surface, so Ok() must have been checked first; the same holds for Height() and
    // the pixel readers.
    int Width() const { return surface->w; }
    int Height() const { return surface->h; }
    Rgb At(int x, int y) const {
        // Rows lie pitch bytes apart, which can be more than three times the width. At(3, 3)
        // starts at byte 3 * pitch + 9. There is no range check, so the caller keeps x and y
        // inside the picture.
        const auto* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 3;
        return {p[0], p[1], p[2]};
    }
    // The pixel under a point of the view, in units.
    Rgb AtUnits(Vec2 u) const {
        Vec2 d = ScreenView(Width(), Height()).ToDrawing(u);
        return At(static_cast<int>(d.x), static_cast<int>(d.y));
    }
    // Looks at every second pixel of every second row, 640 x 360 samples for a 1280 x 720 picture,
    // so the result is a lower bound on the picture's colours.
    size_t DistinctColours() const {
        std::set<int> colours;
        for (int y = 0; y < Height(); y += 2) {
            for (int x = 0; x < Width(); x += 2) {
                Rgb c = At(x, y);
                // Packs the channels into one int so that the set can order them: 18,52,86 becomes
                // 0x123456.
                colours.insert(c.r << 16 | c.g << 8 | c.b);
            }
        }
        return colours.size();
    }

  private:
    SDL_Surface* surface = nullptr;
};

std::string Show(Rgb c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

class ScreenshotTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // VELMORA_SHOT_DIR keeps the pictures for a look.
        const char* keep = std::getenv("VELMORA_SHOT_DIR");
        // A variable that is set but empty counts as not set.
        kept = keep != nullptr && *keep != '\0';
        // The test's name and the process id keep tests running at the same time out of each
        // other's folders.
        out = kept ? std::filesystem::path(keep)
                   : std::filesystem::temp_directory_path() /
                         ("velmora-shot-" +
                          std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                          std::to_string(::getpid()));
        // Process ids come round again, so a folder left by an earlier run may be in the way. A
        // folder chosen by the user is not deleted, here or in TearDown.
        if (!kept) {
            std::filesystem::remove_all(out);
        }
        engine = std::make_unique<Engine>(Engine::Options{.resources = VELMORA_RESOURCES}, log);
        engine->LoadSceneNow("Showcase");
        // Thirty steps of 1/60 make half a second of game time, however fast the machine is.
        for (int i = 0; i < 30; ++i) {
            engine->Tick(1.0f / 60.0f);
        }
    }
    void TearDown() override {
        engine.reset();
        if (!kept) {
            std::filesystem::remove_all(out);
        }
    }
    bool kept = false;
    std::filesystem::path out;
    // Declared before the engine, which is given it, so it is destroyed after the engine.
    MemoryLog log;
    std::unique_ptr<Engine> engine;
};

TEST_F(ScreenshotTest, ShowcaseHasItsColoursWhereTheSceneDrawsThem) {
    std::string error;
    ASSERT_TRUE(RenderScreenshot(*engine, 1280, 720, out / "showcase.png", error)) << error;
    Picture shot(out / "showcase.png");
    ASSERT_TRUE(shot.Ok());
    EXPECT_EQ(shot.Width(), 1280);
    EXPECT_EQ(shot.Height(), 720);
    EXPECT_GT(shot.DistinctColours(), 2000u); // gradients, anti-aliased sprites and text: not blank

    struct Case {
        const char* what;
        Vec2 at;
        // A plain function pointer is enough because none of the lambdas in the table captures
        // anything.
        bool (*fits)(Rgb);
    };
    // Each check is a range and not an exact colour, which leaves room for shading and smoothed
    // edges. The ranges still tell neighbours apart: the car needs red above 200, the tinted car
    // red between 90 and 140.
    const Case cases[] = {
        {"sky", {-200, 128}, [](Rgb c) { return c.b > 180 && c.b > c.r + 60; }},
        {"road",
         {-200, -131},
         [](Rgb c) { return c.r < 90 && c.g < 90 && c.b < 100 && std::abs(c.r - c.b) < 25; }},
        {"panel", {-25, -10}, [](Rgb c) { return c.r > 215 && c.g > 215 && c.b > 215; }},
        {"play button", {20, 33}, [](Rgb c) { return c.g > 150 && c.r < 110 && c.b < 130; }},
        {"slider fill", {10, 4}, [](Rgb c) { return c.b > 180 && c.r < 100; }},
        {"slider track", {110, 4}, [](Rgb c) { return c.r > 180 && c.g > 180 && c.b > 190; }},
        {"big coin", {200, 72}, [](Rgb c) { return c.r > 190 && c.g > 130 && c.b < 100; }},
        {"car", {-205, 79.6f}, [](Rgb c) { return c.r > 200 && c.g < 100 && c.b < 100; }},
        {"tinted car", {-135, 79.6f}, [](Rgb c) { return c.r > 90 && c.r < 140 && c.g < 80; }},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(c.fits(shot.AtUnits(c.at))) << c.what << ": " << Show(shot.AtUnits(c.at));
    }
    // The faded copy lets the sky through.
    Rgb car = shot.AtUnits({-205, 79.6f});
    // Same x as the car and 42 units lower. Mixing a red car with a blue sky raises blue and
    // lowers red, which the next two checks measure against the solid car.
    Rgb faded = shot.AtUnits({-205, 37.6f});
    EXPECT_GT(faded.b, car.b + 40) << Show(faded);
    EXPECT_LT(faded.r, car.r - 20) << Show(faded);
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(log.Texts().empty()) << log.Texts().front();
}

TEST_F(ScreenshotTest, OtherShapesShowMoreWorldAndOnlyShapesBeyondTheRangeGetBarsAndOpacityHidesASubtree) {
    std::string error;
    ASSERT_TRUE(RenderScreenshot(*engine, 1024, 768, out / "tablet.png", error)) << error;
    ASSERT_TRUE(RenderScreenshot(*engine, 1560, 702, out / "phone.png", error)) << error;
    ASSERT_TRUE(RenderScreenshot(*engine, 1280, 360, out / "beyond.png", error)) << error;
    Picture tablet(out / "tablet.png");
    Picture phone(out / "phone.png");
    Picture beyond(out / "beyond.png");
    ASSERT_TRUE(tablet.Ok() && phone.Ok() && beyond.Ok());
    // The corners of a 4:3 tablet and of a 20:9 phone show the scene's sky and road, never black.
    for (Rgb corner : {tablet.At(3, 3), tablet.At(1020, 764), phone.At(3, 3), phone.At(1556, 698)}) {
        // A sum above 100 rules out black but still lets the dark road pass.
        EXPECT_GT(corner.r + corner.g + corner.b, 100) << Show(corner);
    }
    EXPECT_TRUE(tablet.AtUnits({0, 175}).b > 180) << Show(tablet.AtUnits({0, 175})); // sky above the view
    EXPECT_TRUE(phone.AtUnits({295, 128}).b > 180) << Show(phone.AtUnits({295, 128}));
    // 32:9 is beyond 64:27: bars at the sides only.
    for (Rgb bar : {beyond.At(5, 180), beyond.At(1274, 180)}) {
        EXPECT_EQ(bar.r + bar.g + bar.b, 0) << Show(bar);
    }
    // The middle column near the top edge: sky here shows that there is no bar above the picture.
    EXPECT_GT(beyond.At(640, 5).b, 150) << Show(beyond.At(640, 5));
    // The same scene at every shape: the button is green.
    for (const Picture* p : {&tablet, &phone, &beyond}) {
        Rgb c = p->AtUnits({20, 33});
        EXPECT_TRUE(c.g > 150 && c.r < 110 && c.b < 130) << Show(c);
    }

    // This changes the engine's scene for good, so it comes after the pictures that need the
    // button. No tick runs between the change and the next picture.
    engine->Root().Find("Panel")->Add<OpacityGroup>().alpha = 0.0f;
    ASSERT_TRUE(RenderScreenshot(*engine, 640, 360, out / "hidden.png", error)) << error;
    Picture hidden(out / "hidden.png");
    Rgb behind = hidden.AtUnits({20, 33});
    // The button's check wants blue below 130, so a value above 180 can't be the button.
    EXPECT_TRUE(behind.b > 180) << Show(behind); // the sky, not the button

    EXPECT_FALSE(RenderScreenshot(*engine, 0, 10, out / "none.png", error));
    // Directories can't be created under /proc, so a valid size still fails when the file is
    // written.
    EXPECT_FALSE(RenderScreenshot(*engine, 64, 64, "/proc/velmora/nope.png", error));
    EXPECT_FALSE(error.empty());
}

} // namespace
} // namespace platform::test
