#pragma once

#include "platform/scene/Types.h"
#include "platform/sdl/SpriteCache.h"
#include "platform/sdl/TextRenderer.h"
#include "platform/ui/Letterbox.h"

#include <filesystem>
#include <string>

struct SDL_Renderer;

namespace platform {

class Engine;
class Node;

// Draws the scene tree into an SDL renderer: pre-order, so a parent is drawn before its children and
// siblings in order (the sibling index is the drawing order). The 480 x 270 view is scaled to fit the
// output and centred, with black bars; nothing is drawn outside it. Images, texts and particle effects
// of nodes active in the hierarchy are drawn; an OpacityGroup multiplies the alpha of its subtree.
class SceneRenderer {
  public:
    struct Options {
        std::filesystem::path fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        // Empty: the font file with "-Bold" before the extension, when it exists.
        std::filesystem::path boldFontPath;
        Color background{0.0f, 0.0f, 0.0f, 1.0f}; // inside the view, under the scene
    };

    SceneRenderer(SDL_Renderer* renderer, Log& log, Options options);
    SceneRenderer(SDL_Renderer* renderer, Log& log) : SceneRenderer(renderer, log, Options{}) {}

    // Clears the output (`width` x `height` pixels) and draws the engine's scene.
    void Draw(Engine& engine, int width, int height);

    struct Stats {
        int images = 0;
        int texts = 0;
        int particles = 0;
    };
    const Stats& LastFrame() const { return stats_; }
    SpriteCache& Sprites() { return sprites_; }
    TextRenderer& Texts() { return texts_; }

  private:
    void DrawNode(Engine& engine, Node& node, float alpha, const Letterbox& view);

    SDL_Renderer* renderer_;
    Options options_;
    SpriteCache sprites_;
    TextRenderer texts_;
    Stats stats_;
};

} // namespace platform
