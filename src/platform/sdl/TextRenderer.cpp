/*
 * Turns a piece of text into one texture with its lines laid out, and keeps it for later frames
 * under its text and style. On a miss, Render splits the text into pieces, measures them, fills
 * lines, draws the words into a surface with Merge and uploads the result. Font supplies the
 * opened fonts, kept until destruction. Text of only blanks and failures leave a block without a
 * texture, so a request repeated each frame isn't laid out again. EndFrame must follow each frame,
 * since it moves the counter that ages blocks.
 */
#include "platform/sdl/TextRenderer.h"

#include "platform/services/Log.h"
#include "platform/ui/internal/RichText.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

namespace {

constexpr uint64_t kKeepFrames = 300;
constexpr int kMaxPixelSize = 512;
constexpr int kMaxSide = 8192;

// A word with a style change inside becomes several pieces with no space between them.
struct Piece {
    std::string text;
    bool bold = false;
    Color color;
    // Set for line breaks too, so code that treats the two differently must test for the break
    // first.
    bool space = false;
    int width = 0;
};

struct Line {
    std::vector<Piece> pieces;
    // Sum of the pieces' widths, trailing spaces included; change both together.
    int width = 0;
};

Uint8 Byte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Copies glyph pixels into the block where they cover more than what is there, so neighbouring pieces
// never darken each other's edges as alpha blending onto a transparent surface would.
void Merge(SDL_Surface* glyphs, SDL_Surface* target, int x0, int y0, float alpha) {
    SDL_Surface* src = glyphs->format->format == SDL_PIXELFORMAT_ARGB8888
                           ? glyphs
                           : SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
    if (src == nullptr) {
        return;
    }
    for (int y = 0; y < src->h; ++y) {
        int targetY = y0 + y;
        if (targetY < 0 || targetY >= target->h) {
            continue;
        }
        const auto* in =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + y * src->pitch);
        auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(target->pixels) + targetY * target->pitch);
        for (int x = 0; x < src->w; ++x) {
            int targetX = x0 + x;
            if (targetX < 0 || targetX >= target->w) {
                continue;
            }
            Uint32 p = in[x];
            // A glyph alpha of 200 at run alpha 0.5 becomes 100; it replaces a pixel of alpha 80
            // but leaves one of 180, colour included.
            auto a = static_cast<Uint32>(std::lround(static_cast<float>(p >> 24) * alpha));
            if (a > (out[targetX] >> 24)) {
                out[targetX] = a << 24 | (p & 0x00FFFFFFu);
            }
        }
    }
    if (src != glyphs) {
        SDL_FreeSurface(src);
    }
}

} // namespace

TextRenderer::TextRenderer(SDL_Renderer* renderer, Log& log, std::filesystem::path regularFont,
                           std::filesystem::path boldFont)
    : renderer(renderer), log(log), regularPath(std::move(regularFont)), boldPath(std::move(boldFont)) {}

// Needs the renderer and SDL_ttf still running: fonts must be closed before TTF_Quit.
TextRenderer::~TextRenderer() {
    for (auto& [key, block] : blocks) {
        SDL_DestroyTexture(block.texture);
    }
    for (auto& [key, font] : fonts) {
        if (font != nullptr) {
            TTF_CloseFont(font);
        }
    }
}

// A font that can't be opened is stored as null, so the file is tried once per weight and size and
// then stays unavailable.
TTF_Font* TextRenderer::Font(bool bold, int pixelSize) {
    auto key = std::make_pair(bold, pixelSize);
    auto it = fonts.find(key);
    if (it != fonts.end()) {
        return it->second;
    }
    const std::filesystem::path& path = bold && !boldPath.empty() ? boldPath : regularPath;
    TTF_Font* font = TTF_OpenFont(path.string().c_str(), pixelSize);
    if (font == nullptr && bold && path != regularPath) {
        font = TTF_OpenFont(regularPath.string().c_str(), pixelSize);
        if (font != nullptr) {
            TTF_SetFontStyle(font, TTF_STYLE_BOLD); // synthesised when the bold face is missing
        }
    }
    if (font == nullptr && !fontFailed) {
        fontFailed = true;
        log.Error("Cannot open font " + path.string() + ": " + TTF_GetError());
    }
    if (font != nullptr) {
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    }
    fonts[key] = font;
    return font;
}

size_t TextRenderer::KeyHash::operator()(const KeyView& k) const {
    const Style& s = k.style;
    size_t h = std::hash<std::string_view>{}(k.text);
    // Small fields are packed into separate bits: colour 255, 128, 0 becomes 0xFF8000, and
    // alignment must stay below 256 to keep clear of bold.
    for (const size_t part : {static_cast<size_t>(s.pixelSize), static_cast<size_t>(s.wrapWidth),
                              static_cast<size_t>(s.r) << 16 | static_cast<size_t>(s.g) << 8 | s.b,
                              static_cast<size_t>(s.rich) << 9 | static_cast<size_t>(s.bold) << 8 |
                                  static_cast<size_t>(s.alignment)}) {
        h ^= part + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    }
    return h;
}

// Null means nothing to draw. The block belongs to the cache, so don't hold the pointer past
// EndFrame. r.color.a is in neither the key nor the pixels, so text that fades reuses one texture.
const TextRenderer::Block* TextRenderer::Render(const Request& r) {
    if (r.text.empty() || r.pixelSize < 1) {
        return nullptr;
    }
    // Clamped before the key is built, so sizes 600 and 900 share the 512 block.
    int pixelSize = std::min(r.pixelSize, kMaxPixelSize);
    const Style style{pixelSize,       r.wrapWidth, Byte(r.color.r), Byte(r.color.g),
                      Byte(r.color.b), r.rich,      r.bold,          r.alignment};
    auto found = blocks.find(KeyView{r.text, style});
    if (found != blocks.end()) {
        found->second.lastUsed = frame;
        return found->second.texture != nullptr ? &found->second : nullptr;
    }
    // An empty block also remembers a failure.
    Block& block = blocks.emplace(Key{std::string(r.text), style}, Block{}).first->second;
    // Stamped before the early returns below, or an empty block would be dropped at the next
    // EndFrame once the counter is high.
    block.lastUsed = frame;

    // Needed even for text that is all bold, because its line skip spaces the lines.
    TTF_Font* regular = Font(false, pixelSize);
    if (regular == nullptr) {
        return nullptr;
    }
    std::vector<TextRun> runs =
        r.rich ? RichText::Parse(r.text) : std::vector<TextRun>{{std::string(r.text), false, {}}};

    // Pieces: words, single spaces and line breaks, each in one style.
    std::vector<Piece> pieces;
    for (const TextRun& run : runs) {
        Color color = run.color.value_or(Color{r.color.r, r.color.g, r.color.b, 1.0f});
        bool bold = r.bold || run.bold;
        size_t i = 0;
        while (i < run.text.size()) {
            char c = run.text[i];
            if (c == '\n' || c == ' ') {
                pieces.push_back({std::string(1, c), bold, color, true, 0});
                ++i;
                continue;
            }
            size_t end = run.text.find_first_of(" \n", i);
            if (end == std::string::npos) {
                end = run.text.size();
            }
            pieces.push_back({run.text.substr(i, end - i), bold, color, false, 0});
            i = end;
        }
    }
    if (std::all_of(pieces.begin(), pieces.end(), [](const Piece& p) { return p.space; })) {
        return nullptr; // only blanks: nothing to see
    }
    for (Piece& p : pieces) {
        if (p.text == "\n") {
            continue;
        }
        TTF_Font* font = Font(p.bold, pixelSize);
        if (font == nullptr || TTF_SizeUTF8(font, p.text.c_str(), &p.width, nullptr) != 0) {
            p.width = 0;
        }
    }

    // Lines: a word (with the pieces glued to it) moves to a new line when it would pass the width.
    std::vector<Line> lines(1);
    for (size_t i = 0; i < pieces.size();) {
        if (pieces[i].text == "\n") {
            lines.emplace_back();
            ++i;
            continue;
        }
        if (pieces[i].space) {
            // With wrapping on, spaces at the start of any line but the first are dropped, also
            // after an explicit break. A space is never itself moved to a new line.
            if (!(lines.size() > 1 && lines.back().pieces.empty() && r.wrapWidth > 0)) {
                lines.back().width += pieces[i].width;
                lines.back().pieces.push_back(pieces[i]);
            }
            ++i;
            continue;
        }
        size_t end = i;
        int wordWidth = 0;
        // Takes all pieces up to the next space or break, so a word coloured halfway through is
        // never split.
        while (end < pieces.size() && !pieces[end].space && pieces[end].text != "\n") {
            wordWidth += pieces[end].width;
            ++end;
        }
        Line& line = lines.back();
        bool hasWord =
            std::any_of(line.pieces.begin(), line.pieces.end(), [](const Piece& p) { return !p.space; });
        // With a wrap width of 100, a line of 70 that ends in a space of 10 and a word of 40 make
        // 110: the space goes, the line ends at 60 and the word starts the next. Without hasWord,
        // a word wider than the limit would leave an empty line before it; it sticks out instead.
        if (r.wrapWidth > 0 && hasWord && line.width + wordWidth > r.wrapWidth) {
            while (!line.pieces.empty() && line.pieces.back().space) {
                line.width -= line.pieces.back().width;
                line.pieces.pop_back();
            }
            // This may move the lines in memory, so `line` is not to be used from here on.
            lines.emplace_back();
        }
        for (size_t k = i; k < end; ++k) {
            lines.back().width += pieces[k].width;
            lines.back().pieces.push_back(pieces[k]);
        }
        i = end;
    }

    int lineSkip = TTF_FontLineSkip(regular);
    int width = 0;
    for (const Line& line : lines) {
        width = std::max(width, line.width);
    }
    int height = lineSkip * static_cast<int>(lines.size());
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    width = std::min(width, kMaxSide);
    height = std::min(height, kMaxSide);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) {
        return nullptr;
    }
    SDL_FillRect(surface, nullptr, 0);
    int y = 0;
    for (const Line& line : lines) {
        // In a block 200 wide, a line of 150 starts at 25 when centred and at 50 when
        // right-aligned.
        int x = r.alignment == HorizontalAlignment::Left     ? 0
                : r.alignment == HorizontalAlignment::Center ? (width - line.width) / 2
                                                             : width - line.width;
        for (const Piece& p : line.pieces) {
            if (!p.space && p.width > 0) {
                TTF_Font* font = Font(p.bold, pixelSize);
                SDL_Color fg{Byte(p.color.r), Byte(p.color.g), Byte(p.color.b), 255};
                if (SDL_Surface* glyphs =
                        font != nullptr ? TTF_RenderUTF8_Blended(font, p.text.c_str(), fg) : nullptr) {
                    Merge(glyphs, surface, x, y, std::clamp(p.color.a, 0.0f, 1.0f));
                    SDL_FreeSurface(glyphs);
                }
            }
            x += p.width;
        }
        y += lineSkip;
    }
    // Until here block.texture was null, so each return above leaves the block marked as empty.
    block.texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    if (block.texture == nullptr) {
        return nullptr;
    }
    SDL_SetTextureBlendMode(block.texture, SDL_BLENDMODE_BLEND);
    block.width = width;
    block.height = height;
    return &block;
}

void TextRenderer::EndFrame() {
    ++frame;
    std::erase_if(blocks, [this](auto& item) {
        // Each request renews the stamp, so a failure asked for every frame stays remembered.
        if (frame - item.second.lastUsed > kKeepFrames) {
            if (item.second.texture != nullptr) {
                SDL_DestroyTexture(item.second.texture);
            }
            return true;
        }
        return false;
    });
}

} // namespace platform
