#pragma once

#include "platform/scene/Types.h"
#include "platform/ui/Text.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct _TTF_Font;

namespace platform {

class Log;

// Lays out and renders texts with SDL2_ttf into textures, cached by everything that changes their
// pixels (text, size, colour, wrap width, bold, alignment). Rich-text runs switch between the regular
// and the bold font and set their own colours; lines wrap at spaces. A texture not drawn for a few
// seconds is freed.
//
// Each character comes from the first font that has it: the regular (or bold) font, then the fallbacks
// in order (CJK, colour emoji). Every font sits on the regular font's baseline and the line height is
// the regular font's; a font of fixed-size bitmaps (colour emoji) is scaled to the regular font's
// height. A character no font has is drawn as a dotted circle, the width of a letter, never a box.
class TextRenderer {
  public:
    struct FallbackFont {
        std::filesystem::path regular;
        std::filesystem::path bold; // empty: the regular one, emboldened
    };
    // Debian's Noto Sans CJK (fonts-noto-cjk) and Noto Color Emoji (fonts-noto-color-emoji).
    static std::vector<FallbackFont> SystemFallbacks();

    TextRenderer(SDL_Renderer* renderer, Log& log, std::filesystem::path regularFont,
                 std::filesystem::path boldFont, std::vector<FallbackFont> fallbacks = {});
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    struct Request {
        std::string_view text; // read during Render only
        bool rich = true;
        bool bold = false;
        int pixelSize = 16;
        Color color;       // alpha is ignored: the caller fades the texture
        int wrapWidth = 0; // pixels; 0 does not wrap
        HorizontalAlignment alignment = HorizontalAlignment::Center;
    };
    struct Block {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        uint64_t lastUsed = 0;
    };
    // The rendered block, or null for empty text or a missing font (logged once).
    const Block* Render(const Request& request);

    // Tries the fallback fonts that could not be opened again and draws every text afresh: for a font
    // that arrives later (a browser fetches it only when a text needs it).
    void RetryFallbacks();

    void EndFrame();
    size_t CachedCount() const { return blocks.size(); }

    // The pieces of `text` that one font draws each, as Render draws them (for tests): the font's place
    // (0 the regular or bold font, 1 and up the fallbacks, -1 the placeholder) and the piece's width in
    // pixels.
    struct Run {
        std::string text;
        int face = 0;
        int width = 0;
    };
    std::vector<Run> Runs(std::string_view text, bool bold, int pixelSize);

  private:
    struct Face {
        _TTF_Font* font = nullptr;
        float scale = 1.0f; // bitmap fonts: to the regular font's height
        int lift = 0;       // pixels from this font's top to the regular font's top at the baseline
    };
    _TTF_Font* Font(bool bold, int pixelSize);
    // The font at `place` (0 the main one, 1 and up the fallbacks) at a size; a null font when missing.
    const Face& FaceAt(int place, bool bold, int pixelSize);
    // Draws a run onto the block at (x, y).
    void DrawRun(const Run& run, bool bold, int pixelSize, Color color, SDL_Surface* target, int x, int y);

    // What a block is cached by besides its text; compared whole, so every field must change pixels.
    struct Style {
        int pixelSize;
        int wrapWidth;
        uint8_t r, g, b;
        bool rich;
        bool bold;
        HorizontalAlignment alignment;
        bool operator==(const Style&) const = default;
    };
    struct Key {
        std::string text;
        Style style;
    };
    // A look-up key that borrows the text, so a frame's look-ups copy nothing.
    struct KeyView {
        std::string_view text;
        Style style;
    };
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(const KeyView& k) const;
        size_t operator()(const Key& k) const { return (*this)(KeyView{k.text, k.style}); }
    };
    struct KeyEqual {
        using is_transparent = void;
        template <class A, class B> bool operator()(const A& a, const B& b) const {
            return a.style == b.style && std::string_view(a.text) == std::string_view(b.text);
        }
    };

    SDL_Renderer* renderer;
    Log& log;
    std::filesystem::path regularPath;
    std::filesystem::path boldPath;
    std::map<std::pair<bool, int>, _TTF_Font*> fonts;
    std::vector<FallbackFont> fallbacks;
    std::map<std::tuple<int, bool, int>, Face> faces;
    std::vector<bool> fallbackFailed;
    bool fontFailed = false;
    std::unordered_map<Key, Block, KeyHash, KeyEqual> blocks;
    uint64_t frame = 0;
};

} // namespace platform
