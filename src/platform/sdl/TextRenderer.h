#pragma once

#include "platform/scene/Types.h"
#include "platform/ui/Text.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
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
        std::string text;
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
    size_t CachedCount() const { return blocks_.size(); }

  private:
    _TTF_Font* Font(bool bold, int pixelSize);

    SDL_Renderer* renderer_;
    Log& log_;
    std::filesystem::path regularPath_;
    std::filesystem::path boldPath_;
    std::map<std::pair<bool, int>, _TTF_Font*> fonts_;
    bool fontFailed_ = false;
    std::unordered_map<std::string, Block> blocks_;
    uint64_t frame_ = 0;
};

} // namespace platform
