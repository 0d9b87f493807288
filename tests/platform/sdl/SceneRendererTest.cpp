/*
 * Draws small JSON scenes with SceneRenderer into a surface in memory and checks the pixels, the
 * number of images and the log. The scene tests write sprites and a scene into the fixture's
 * folder, load the scene into the engine, draw it, and flush SDL's queued commands before reading
 * the surface. Two tests go below the scene: one asks SpriteCache for sizes and textures directly,
 * the other measures lines from TextRenderer. The log is part of the result throughout: a bad
 * sprite or font must add one line however often it is asked for, and good input must add none.
 */
#include "platform/sdl/SceneRenderer.h"
#include "platform/engine/Engine.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/sdl/SpriteCache.h"
#include "platform/sdl/TextRenderer.h"
#include "platform/sdl/internal/RenderScreenshot.h"
#include "platform/ui/Image.h"
#include "tests/platform/EngineFixture.h"
#include "tests/platform/Probe.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace platform::test {
namespace {

// A component that swaps sprites in at run time: one named by a text field, others it lists.
class SpriteSwapper : public Component {
  public:
    // Not passed on by SpritesShown: the warming test needs this sprite to be found through the
    // registered field alone.
    std::string other;
    std::string listed;
    // The sprite is reported against the Badge child, the node that would show it, and not against
    // this component's own node. Without such a child nothing is reported.
    void SpritesShown(const std::function<void(const Node&, const std::string&)>& show) const override {
        if (const Node* badge = GetNode().Child("Badge")) {
            show(*badge, listed);
        }
    }
};
// The type name and the field names here are the ones the scene JSON in the warming test uses, so
// they have to change together.
const Registration<SpriteSwapper> swapperRegistration{"SpriteSwapper", [](auto& t) {
                                                          t.Field("other", &SpriteSwapper::other);
                                                          t.Field("listed", &SpriteSwapper::listed);
                                                      }};

// Draws into a surface with SDL's software renderer.
class SceneRendererTest : public EngineFixture {
  protected:
    // SDL_ttf is started before the base fixture, and `dir` is used only after the base SetUp. The
    // software renderer draws straight into `surface`, which is why At can read the result from
    // its pixels.
    void SetUp() override {
        ASSERT_EQ(TTF_Init(), 0);
        EngineFixture::SetUp();
        std::filesystem::create_directories(dir / "Scenes");
        std::filesystem::create_directories(dir / "Sprites");
        surface = SDL_CreateRGBSurfaceWithFormat(0, 480, 270, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr);
    }
    // The reverse of SetUp: the renderer goes before the surface it draws into, and SDL_ttf is
    // shut down last.
    void TearDown() override {
        EngineFixture::TearDown();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        TTF_Quit();
    }
    // Pixel at a point in units of the 480 x 270 surface (one pixel per unit).
    Uint32 At(int x, int y) const {
        // The origin is the centre of the surface and y points up, while rows count downwards:
        // At(-110, 0) reads column 130 of row 135. There is no range check, so x must stay within
        // -240 to 239 and y within -134 to 135.
        int px = 240 + x;
        int py = 135 - y;
        // The pitch is in bytes, hence the division by 4 to step in pixels. The mask drops alpha,
        // so expected colours are written as 0xRRGGBB.
        return static_cast<const Uint32*>(surface->pixels)[py * surface->pitch / 4 + px] & 0xFFFFFF;
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
};

TEST_F(SceneRendererTest, PngSpritesAreTintedScaledAndBadFilesAreReportedOnce) {
    // A block with two different halves, so that a mirrored sprite can be told from a plain one.
    SDL_Surface* png = SDL_CreateRGBSurfaceWithFormat(0, 10, 10, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(png, nullptr, 0xFFFFFFFF);
    SDL_Rect left{0, 0, 5, 10};
    SDL_FillRect(png, &left, 0xFF00FF00); // green on the left half
    ASSERT_EQ(IMG_SavePNG(png, (dir / "Sprites/Block.png").c_str()), 0);
    SDL_FreeSurface(png);
    // This file exists but cannot be decoded, while None.svg in the scene is never written: two
    // different failures, each of which must be logged.
    std::ofstream(dir / "Sprites/Broken.png") << "not a picture";
    std::ofstream(dir / "Scenes/Draw.json") << R"({"nodes": [
      {"name": "Plain", "position": [-100, 0], "scale": [4, 4], "components": [{"type": "Image", "sprite": "Sprites/Block.png"}]},
      {"name": "Tinted", "position": [0, 0], "scale": [4, 4], "components": [
        {"type": "Image", "sprite": "Sprites/Block.png", "color": "#FF000080"}]},
      {"name": "Flipped", "position": [100, 0], "scale": [-4, 4], "components": [{"type": "Image", "sprite": "Sprites/Block.png"}]},
      {"name": "Filled", "position": [0, 80], "components": [{"type": "Rect", "width": 40, "height": 20},
        {"type": "Image", "sprite": "Sprites/Block.png"}]},
      {"name": "Broken", "components": [{"type": "Image", "sprite": "Sprites/Broken.png"}]},
      {"name": "Missing", "components": [{"type": "Image", "sprite": "Sprites/None.svg"}]}]})";
    engine->LoadSceneNow("Draw");
    SceneRenderer scene(renderer, log);
    // Drawn twice, so that a report made once a frame would leave four lines in the log instead of
    // two.
    scene.Draw(*engine, 480, 270);
    scene.Draw(*engine, 480, 270);
    SDL_RenderFlush(renderer);

    EXPECT_EQ(At(-110, 0), 0x00FF00u); // 10 px scaled by 4: green from -120 to -100
    EXPECT_EQ(At(-90, 0), 0xFFFFFFu);
    // One pixel outside the left edge, which shows that the sprite is no wider than 40.
    EXPECT_EQ(At(-121, 0), 0x000000u);
    // x = 10 lies on the white right half; the green half times red would give black and prove
    // nothing. Alpha 0x80 over black leaves 0x80 of red.
    EXPECT_EQ(At(10, 0), 0x800000u);   // white tinted red at half alpha over black
    EXPECT_EQ(At(110, 0), 0x00FF00u);  // mirrored: green on the right
    EXPECT_EQ(At(-15, 80), 0x00FF00u); // stretched over the Rect's 40 x 20
    EXPECT_EQ(At(15, 85), 0xFFFFFFu);
    EXPECT_EQ(At(25, 80), 0x000000u);
    // Plain, Tinted, Flipped and Filled. The two failed sprites are not counted, and the count is
    // for the last frame only, or it would be 8.
    EXPECT_EQ(scene.LastFrame().images, 4);
    // The lines come in the order of the nodes in the scene, Broken before Missing.
    ASSERT_EQ(log.Texts().size(), 2u);
    EXPECT_NE(log.Texts()[0].find("Broken.png"), std::string::npos);
    EXPECT_NE(log.Texts()[1].find("None.svg"), std::string::npos);
}

// A line wider than its Rect runs past it unless it shrinks to fit or is clipped; a clipped left-aligned
// line shows its end.
TEST_F(SceneRendererTest, ALongLineShrinksToFitOrIsClippedAtItsRect) {
    // The four nodes stand 60 units apart, so the bands checked below do not overlap. Each Rect is
    // 60 wide around x = 0, which puts its edges at -30 and 30.
    std::ofstream(dir / "Scenes/Lines.json") << R"({"nodes": [
      {"name": "Plain", "position": [0, 90], "components": [{"type": "Rect", "width": 60, "height": 30},
        {"type": "Text", "text": "WWWWWWWWWM", "fontSize": 20, "color": "white", "wrap": false}]},
      {"name": "Shrunk", "position": [0, 30], "components": [{"type": "Rect", "width": 60, "height": 30},
        {"type": "Text", "text": "WWWWWWWWWM", "fontSize": 20, "color": "white", "wrap": false,
         "shrinkToFit": true, "minFontSize": 4}]},
      {"name": "Clipped", "position": [0, -30], "components": [{"type": "Rect", "width": 60, "height": 30},
        {"type": "Text", "text": "WWWWWWWWWM", "fontSize": 20, "color": "white", "wrap": false,
         "alignment": "left", "clip": true}]},
      {"name": "Wrapped", "position": [0, -90], "components": [{"type": "Rect", "width": 60, "height": 24},
        {"type": "Text", "text": "WW WW WW WW WW", "fontSize": 20, "color": "white", "wrap": true,
         "shrinkToFit": true, "minFontSize": 4}]}]})";
    engine->LoadSceneNow("Lines");
    SceneRenderer scene(renderer, log);
    scene.Draw(*engine, 480, 270);
    SDL_RenderFlush(renderer);
    // Whether any pixel of the band around `y` is lit, between x0 and x1.
    auto lit = [this](int y, int x0, int x1) {
        // x1 is exclusive, and the band takes in 21 rows, from y - 10 to y + 10.
        for (int x = x0; x < x1; ++x) {
            for (int dy = -10; dy <= 10; ++dy) {
                if (At(x, y + dy) != 0) {
                    return true;
                }
            }
        }
        return false;
    };
    EXPECT_TRUE(lit(90, 31, 200));  // past the Rect's right edge
    EXPECT_FALSE(lit(30, 31, 200)); // drawn smaller
    // Guards the check above, which would also pass if the shrunk line were not drawn at all.
    EXPECT_TRUE(lit(30, -30, 30));
    EXPECT_FALSE(lit(-30, 31, 200)); // cut at both edges
    // The left edge matters here because a clipped line that shows its end has its beginning
    // pushed out on that side.
    EXPECT_FALSE(lit(-30, -200, -31));
    EXPECT_TRUE(lit(-30, -30, 30));
    // Wrapped lines shrink until they fit the Rect's 24 units of height.
    auto litRows = [this](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            for (int x = -30; x < 30; ++x) {
                if (At(x, y) != 0) {
                    return true;
                }
            }
        }
        return false;
    };
    // The Rect is centred on -90 and 24 high, so it spans -102 to -78. The two checks after this
    // one look at the rows just below and just above it.
    EXPECT_TRUE(litRows(-100, -80));
    EXPECT_FALSE(litRows(-130, -103));
    EXPECT_FALSE(litRows(-77, -62));
    EXPECT_TRUE(log.Texts().empty());
}

TEST_F(SceneRendererTest, ASpriteOfOneColourDrawsAsAFadedFillAndKeepsNoLargeRaster) {
    // The square fills its whole picture with one colour. The circle leaves the corners of its
    // picture transparent, so it does not count as one colour.
    std::ofstream(dir / "Sprites/Square.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"><rect width="16" height="16" fill="#00ff00"/></svg>)";
    std::ofstream(dir / "Sprites/Dot.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"><circle cx="8" cy="8" r="8" fill="#00ff00"/></svg>)";
    // A flash stretched over the view at a quarter alpha, a coloured one over the left half, and a sprite
    // with edges (not one colour) drawn as before.
    std::ofstream(dir / "Scenes/Draw.json") << R"({"nodes": [
      {"name": "Flash", "scale": [31, 18], "components": [
        {"type": "Image", "sprite": "Sprites/Square.svg", "color": [1, 1, 1, 0.25]}]},
      {"name": "Half", "position": [-120, 0], "scale": [15, 17], "components": [
        {"type": "Image", "sprite": "Sprites/Square.svg", "color": "#FF0000"}]},
      {"name": "Dot", "position": [120, 0], "scale": [4, 4], "components": [
        {"type": "Image", "sprite": "Sprites/Dot.svg"}]}]})";
    engine->LoadSceneNow("Draw");
    SceneRenderer scene(renderer, log);
    scene.Draw(*engine, 480, 270);
    SDL_RenderFlush(renderer);

    // 255 x 0.25 is 63.75, which rounds to 0x40.
    EXPECT_EQ(At(60, 100), 0x004000u);      // green at a quarter over black
    // Black here also shows that Half covers the flash beneath it, which would otherwise leave
    // 0x004000.
    EXPECT_EQ(At(-120, 0), 0x000000u);      // green tinted red: no colour left, drawn opaque
    EXPECT_EQ(At(120, 0), 0x00FF00u);       // the dot's centre
    // The dot is 64 across with a radius of 32. This point is 31 off on both axes, about 44 from
    // the centre, so it is inside the sprite's square but outside the circle.
    EXPECT_EQ(At(120 + 31, 31), 0x004000u); // outside its circle: the flash only
    EXPECT_EQ(scene.LastFrame().images, 3);
    // Looked up at one pixel a unit and at 31, the larger part of the node's scale [31, 18].
    const SpriteCache::Raster* flash = scene.Sprites().Drawn(dir / "Sprites/Square.svg", 1.0f, 31.0f);
    ASSERT_NE(flash, nullptr);
    EXPECT_TRUE(flash->solid);
    int w = 0;
    int h = 0;
    SDL_QueryTexture(flash->texture, nullptr, nullptr, &w, &h);
    // One pixel is enough for a fill of one colour; the 16-unit square at a scale of 31 would take
    // 496 x 496.
    EXPECT_EQ(w * h, 1);
    const SpriteCache::Raster* dot = scene.Sprites().Drawn(dir / "Sprites/Dot.svg", 1.0f, 4.0f);
    ASSERT_NE(dot, nullptr);
    EXPECT_FALSE(dot->solid);
    EXPECT_TRUE(log.Texts().empty());
}

TEST_F(SceneRendererTest, SpritesThatAreNoFileOrLeaveTheFolderAreReportedOnceAndNotDrawn) {
    std::filesystem::create_directories(dir / "Sprites/Folder.svg");
    ASSERT_EQ(::mkfifo((dir / "Sprites/Fifo.svg").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir / "Sprites/Zero.svg");
    // A percentage is no size in units, and there is no viewBox to fall back on.
    std::ofstream(dir / "Sprites/NoSize.svg") << R"(<svg xmlns="http://www.w3.org/2000/svg" width="10%"/>)";
    // `why` is only a part of the expected log line, which is searched for it.
    struct Case {
        const char* sprite;
        const char* why;
    };
    const Case cases[] = {
        {"Sprites/Folder.svg", "not a regular file"},
        {"Sprites/Fifo.svg", "not a regular file"},
        {"Sprites/Zero.svg", "not a regular file"},
        {"../../../../../../../../dev/zero", "outside the resources folder"},
        {"Sprites/NoSize.svg", "no width and height in units"},
    };
    std::string nodes;
    // One node for each case, in the order of the table, so that line i of the log belongs to case
    // i further down.
    for (const Case& c : cases) {
        nodes += std::string(nodes.empty() ? "" : ",") +
                 R"({"name": "N", "components": [{"type": "Image", "sprite": ")" + c.sprite + R"("}]})";
    }
    std::ofstream(dir / "Scenes/Bad.json") << R"({"nodes": [)" + nodes + "]}";
    engine->LoadSceneNow("Bad");
    SceneRenderer scene(renderer, log);
    scene.Draw(*engine, 480, 270);
    scene.Draw(*engine, 480, 270);
    EXPECT_EQ(scene.LastFrame().images, 0);
    ASSERT_EQ(log.Texts().size(), std::size(cases)); // once each, not once a frame
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_NE(log.Texts()[i].find(cases[i].why), std::string::npos) << log.Texts()[i];
    }
}

TEST_F(SceneRendererTest, AnSvgTellsItsSizeWithoutRasterisingAndIsRasterisedAtMostToTheCap) {
    // 100 bytes that ask for 20000 x 20000: 1.6 GB if rasterised at their own size.
    std::ofstream(dir / "Sprites/Huge.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="20000" height="20000"><rect width="9" height="9"/></svg>)";
    // The height and width come from the viewBox, and 30.5 becomes a whole 31. The stroke-width
    // attribute must not be mistaken for a width.
    std::ofstream(dir / "Sprites/Box.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 30.5 12" stroke-width="4"><rect width="9" height="9"/></svg>)";
    SpriteCache sprites(renderer, log);
    sprites.SetRoot(dir);
    Vec2 size;
    ASSERT_TRUE(sprites.Size(dir / "Sprites/Huge.svg", size));
    EXPECT_EQ(size.x, 20000.0f);
    EXPECT_EQ(size.y, 20000.0f);
    ASSERT_TRUE(sprites.Size(dir / "Sprites/Box.svg", size)); // no width and height: the viewBox
    EXPECT_EQ(size.x, 31.0f);
    EXPECT_EQ(size.y, 12.0f);
    // Asking for a size must not leave a raster behind, not even for the huge sprite.
    EXPECT_EQ(sprites.RasterCount(), 0u);

    // At 2 pixels a unit this asks for 40000 pixels a side, far over the cap of 4096.
    SDL_Texture* texture = sprites.Texture(dir / "Sprites/Huge.svg", 2.0f, 1.0f);
    ASSERT_NE(texture, nullptr);
    int w = 0;
    int h = 0;
    Uint32 format = 0;
    SDL_QueryTexture(texture, &format, nullptr, &w, &h);
    EXPECT_LE(w, 4096);
    EXPECT_LE(h, 4096);
    // the raster comes as ABGR8888 and is kept in the target's layout, so drawing it needs no swizzle
    EXPECT_EQ(format, SDL_PIXELFORMAT_ARGB8888) << SDL_GetPixelFormatName(format);
    EXPECT_TRUE(log.Texts().empty());
}

TEST_F(SceneRendererTest, WarmingRasterisesEverySpriteTheSceneCanShowAndKeepsThemWhileItRuns) {
    // One sprite for each way of being shown: drawn at once, under an inactive node, under a panel
    // scaled to zero, named by a text field, listed by SpritesShown, in a loaded template, and
    // used by particles.
    for (const char* name : {"Shown", "Hidden", "Closed", "Swapped", "Listed", "Copied", "Spark"}) {
        std::ofstream(dir / "Sprites" / (std::string(name) + ".svg"))
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10"><rect width="20" height="10" fill="#fff"/></svg>)";
    }
    std::filesystem::create_directories(dir / "Prefab");
    std::ofstream(dir / "Prefab/Row.json")
        << R"({"name": "Row", "scale": [2, 2], "components": [{"type": "Image", "sprite": "Sprites/Copied.svg"}]})";
    std::ofstream(dir / "Scenes/Warm.json") << R"({"nodes": [
      {"name": "Shown", "components": [{"type": "Image", "sprite": "Sprites/Shown.svg"}]},
      {"name": "Hidden", "active": false, "children": [{"name": "Box", "components": [
        {"type": "Rect", "width": 40, "height": 20}, {"type": "Image", "sprite": "Sprites/Hidden.svg"}]}]},
      {"name": "Panel", "scale": [0, 0], "components": [
        {"type": "SpriteSwapper", "other": "Sprites/Swapped.svg", "listed": "Sprites/Listed.svg"}], "children": [
        {"name": "Badge", "scale": [0.5, 0.5], "components": [{"type": "Image", "sprite": "Sprites/Closed.svg"}]}]},
      {"name": "Sparks", "components": [{"type": "ParticleEffect", "sprite": "Sprites/Spark.svg",
        "startSize": 4, "endSize": 16}]}]})";
    engine->LoadSceneNow("Warm");
    engine->resources.Template("Prefab/Row"); // as a component loads the templates it copies from
    SceneRenderer scene(renderer, log);
    scene.Warm(*engine, 480, 270);
    // Warm has done all its work by the time it returns; nothing is left over for later frames.
    EXPECT_FALSE(scene.Warming());
    const size_t warmed = scene.Sprites().RasterCount();
    // At least one raster for each of the seven sprites. The exact number is kept to compare with
    // after every later step.
    EXPECT_GE(warmed, 7u);

    // Everything shows, for longer than an unused raster is kept; no frame rasterises anything.
    for (int frame = 0; frame < 400; ++frame) {
        scene.Draw(*engine, 480, 270);
    }
    EXPECT_EQ(scene.Sprites().RasterCount(), warmed); // none freed
    // From here on, what was out of sight is brought out: the inactive node, the panel scaled to
    // zero and a copy of the template.
    engine->Root().Find("Hidden")->SetActive(true);
    Node& panel = *engine->Root().Find("Panel");
    panel.localScale = {1, 1};
    Instantiate(engine->resources.Template("Prefab/Row"), engine->Root());
    scene.Draw(*engine, 480, 270);
    // Shown, the Box under Hidden, the Badge and the copied Row; the particle effect adds nothing
    // to this count.
    EXPECT_EQ(scene.LastFrame().images, 4);
    panel.Child("Badge")->Get<Image>()->sprite = "Sprites/Swapped.svg";
    scene.Draw(*engine, 480, 270);
    panel.Child("Badge")->Get<Image>()->sprite = "Sprites/Listed.svg";
    scene.Draw(*engine, 480, 270);
    // A sprite that warming had missed would have been rasterised by one of these draws and raised
    // the count.
    EXPECT_EQ(scene.Sprites().RasterCount(), warmed);
    EXPECT_TRUE(log.Texts().empty());

    // The same scene again: everything is cached already.
    scene.QueueWarm(*engine, 480, 270);
    EXPECT_FALSE(scene.Warming());
    EXPECT_EQ(scene.Sprites().RasterCount(), warmed);
}

TEST(TextRenderer, WrapsAtTheWidthAndBoldRunsAreWider) {
    ASSERT_EQ(TTF_Init(), 0);
    MemoryLog log;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    {
        // The inner block destroys both TextRenderers before the SDL renderer and SDL_ttf are shut
        // down below.
        TextRenderer texts(renderer, log, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                           "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
        TextRenderer::Request r;
        r.pixelSize = 20;
        r.text = "one two three four";
        const auto* line = texts.Render(r);
        ASSERT_NE(line, nullptr);
        // The sizes are copied out, so nothing here depends on `line` once Render has been called
        // again.
        int lineHeight = line->height;
        int lineWidth = line->width;
        // Half the width of the whole line cannot hold it, so at least two lines must come out.
        r.wrapWidth = lineWidth / 2;
        const auto* wrapped = texts.Render(r);
        ASSERT_NE(wrapped, nullptr);
        EXPECT_GE(wrapped->height, 2 * lineHeight);
        EXPECT_LE(wrapped->width, r.wrapWidth);
        // Without a wrap width only the line break in the text can make the second line, so the
        // height is exactly double.
        r.wrapWidth = 0;
        r.text = "one\ntwo";
        EXPECT_EQ(texts.Render(r)->height, 2 * lineHeight);
        r.text = "<b>one two three four</b>";
        int boldWidth = texts.Render(r)->width;
        EXPECT_GT(boldWidth, lineWidth);
        // The regular face is narrower than the bold one, but the seven characters of the two tags
        // are now drawn as well, which makes the line wider.
        r.rich = false; // the markup drawn as typed
        EXPECT_GT(texts.Render(r)->width, boldWidth);
        // Text with nothing to draw, whether empty or only spaces, gives null without a line in
        // the log.
        r.text = "";
        EXPECT_EQ(texts.Render(r), nullptr);
        r.text = "   ";
        EXPECT_EQ(texts.Render(r), nullptr);
        EXPECT_TRUE(log.Texts().empty());

        // The log is still empty at this point, so the single line expected below comes from this
        // renderer: both calls fail, but only one is reported.
        TextRenderer missing(renderer, log, "/nowhere/Font.ttf", "");
        r.text = "x";
        EXPECT_EQ(missing.Render(r), nullptr);
        EXPECT_EQ(missing.Render(r), nullptr);
        EXPECT_EQ(log.Texts().size(), 1u);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    TTF_Quit();
}

} // namespace
} // namespace platform::test
