#pragma once

#include "platform/scene/Types.h"
#include "platform/sdl/SpriteCache.h"
#include "platform/sdl/TextRenderer.h"
#include "platform/ui/ScreenView.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct SDL_Renderer;

namespace platform {

class Engine;
class Node;

// Draws the scene tree into an SDL renderer: pre-order, so a parent is drawn before its children and
// siblings in order (the sibling index is the drawing order). The 480 x 270 view is scaled to fit the
// output and centred, and the world around it fills the rest (ScreenView); only an output beyond 64:27
// or 4:3 gets black bars, and nothing is drawn on them. Images, texts and particle effects
// of nodes active in the hierarchy are drawn; an OpacityGroup multiplies the alpha of its subtree.
class SceneRenderer {
  public:
    struct Options {
        std::filesystem::path fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        // Empty: the font file with "-Bold" before the extension, when it exists.
        std::filesystem::path boldFontPath;
        // For the characters those lack (CJK, emoji), in order; missing files are skipped.
        std::vector<TextRenderer::FallbackFont> fallbackFonts = TextRenderer::SystemFallbacks();
        Color background{0.0f, 0.0f, 0.0f, 1.0f}; // inside the view, under the scene
    };

    SceneRenderer(SDL_Renderer* renderer, Log& log, Options options);
    SceneRenderer(SDL_Renderer* renderer, Log& log) : SceneRenderer(renderer, log, Options{}) {}

    // Clears the output (`width` x `height` pixels) and draws the engine's scene.
    void Draw(Engine& engine, int width, int height);
    // Lists, for an output of `width` x `height` pixels, every sprite the engine's scene can show: the
    // images of all its nodes, active or not, of the loaded templates it copies from, the sprites named
    // by its components' text fields and those they list in SpritesShown, each at the size its node
    // draws it at rest (a node scaled to 0, a closed panel, counts as scale 1). Those already cached are
    // kept for the scene at once; WarmSome rasterises the others. The rasters kept for the scene before
    // become freeable again.
    void QueueWarm(Engine& engine, int width, int height);
    // Rasterises listed sprites for about `seconds` (at least one sprite) and keeps them while the scene
    // runs; false once none is left. Those the sprite cache prepares in the background take no time here.
    bool WarmSome(double seconds);
    bool Warming() const { return !warmJobs.empty() || sprites.Preparing(); }
    // Lists and rasterises them all now.
    void Warm(Engine& engine, int width, int height);

    struct Stats {
        int images = 0;
        int texts = 0;
        int particles = 0;
    };
    const Stats& LastFrame() const { return stats; }

    // One draw of a frame as it reached the renderer, for tools that replay a frame (bench/). A sprite
    // names its file ("" for the particle dot) and its raster's pixel size; a text its string, font pixel
    // size and colour (in `tint`, alpha included); a fill only its colour. The rectangle is in pixels.
    struct DrawCall {
        enum class Kind { Sprite, Text, Fill };
        Kind kind = Kind::Sprite;
        std::string what;
        int width = 0;
        int height = 0;
        float x = 0.0f;
        float y = 0.0f;
        float w = 0.0f;
        float h = 0.0f;
        Color tint;
        bool blend = true;
        bool flipX = false;
        bool flipY = false;
        bool bold = false;
    };
    // Every draw of the frames drawn from now on goes to `recorder` too (none: nothing is recorded).
    void Record(std::function<void(const DrawCall&)> recorder) { record = std::move(recorder); }
    SpriteCache& Sprites() { return sprites; }
    TextRenderer& Texts() { return texts; }

    // Lays out a text as a frame draws it, `k` texture pixels to a unit: its font size, its wrap width
    // and, with shrinkToFit, the smaller size that fits its Rect (null: no Rect). Fills `request` as drawn;
    // null for an empty text or a missing font.
    const TextRenderer::Block* LayOut(const Text& text, const Rect* rect, float k,
                                      TextRenderer::Request& request);

  private:
    void DrawNode(Engine& engine, Node& node, float alpha, const ScreenView& view);
    void WarmTree(Engine& engine, const Node& node, float ppu);
    void WarmSprite(Engine& engine, const Node& node, const std::string& sprite, float ppu);
    void WarmAt(const std::filesystem::path& file, Vec2 size, float ppu, float factor);

    SDL_Renderer* renderer;
    Options options;
    SpriteCache sprites;
    TextRenderer texts;
    Stats stats;
    std::function<void(const DrawCall&)> record;
    struct WarmJob {
        std::filesystem::path file;
        float ppu = 1.0f;
        float factor = 1.0f;
        float pixels = 0.0f; // of the raster, about
    };
    std::vector<WarmJob> warmJobs; // done from the back
};

} // namespace platform
