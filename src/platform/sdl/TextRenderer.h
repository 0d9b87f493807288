#pragma once

#include "platform/scene/Types.h"
#include "platform/ui/Text.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;
struct _TTF_Font;

namespace platform {

class Log;

// Lays out and renders texts with SDL2_ttf into textures, cached by everything that changes their
// pixels (text, size, colour, wrap width, bold, alignment). Rich-text runs switch between the regular
// and the bold font and set their own colours; lines wrap at spaces. A texture not drawn for a few
// seconds is freed.
class TextRenderer {
  public:
    TextRenderer(SDL_Renderer* renderer, Log& log, std::filesystem::path regularFont,
                 std::filesystem::path boldFont);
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

    void EndFrame();
    size_t CachedCount() const { return blocks.size(); }

  private:
    _TTF_Font* Font(bool bold, int pixelSize);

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
    bool fontFailed = false;
    std::unordered_map<Key, Block, KeyHash, KeyEqual> blocks;
    uint64_t frame = 0;
};

} // namespace platform
