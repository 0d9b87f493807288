/*
 * Turns a text request into one texture and keeps it for later frames. Render looks the request up
 * by text and style; on a miss it cuts the text into words, blanks and breaks, has Runs choose a
 * font for each character, wraps the result into lines and draws it onto a surface in memory that
 * becomes the texture. Fonts open on first use for each weight and size and stay open until the
 * destructor, and a failed opening is remembered as a null font. The frame counter that EndFrame
 * raises ages the blocks, so it has to be called once per frame. SDL_ttf must be initialised
 * before the first text is rendered or measured.
 */
#include "platform/sdl/TextRenderer.h"

#include "platform/services/Log.h"
#include "platform/ui/internal/RichText.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace platform {

namespace {

// Counted in EndFrame calls: at 60 frames a second this is five seconds.
constexpr uint64_t kKeepFrames = 300;
// Larger requests are drawn at this size. The limit is applied before the cache look-up, so sizes
// 600 and 900 share one block.
constexpr int kMaxPixelSize = 512;
// Limit in pixels for either side of a block; glyphs that reach past it are cut off in Merge.
constexpr int kMaxSide = 8192;

// A word, one space or one line break, in a single style. `space` is true for breaks too, and a
// break keeps width 0 and no runs. A word whose style changes midway becomes several pieces with
// no blank between them, which the wrapping in Render keeps together.
struct Piece {
    std::string text;
    bool bold = false;
    Color color;
    bool space = false;
    int width = 0;
    std::vector<TextRenderer::Run> runs;
};

// The drawn stand-in for a character no font has.
constexpr std::string_view kPlaceholder = "\u25CC";
// The same character as kPlaceholder, for asking a font whether it has it; the two must change
// together.
constexpr uint32_t kPlaceholderCode = 0x25CC;

// The code point at `i`, moving `i` past it; a malformed byte reads as U+FFFD and moves one byte.
uint32_t NextCodePoint(std::string_view text, size_t& i) {
    const auto b = static_cast<unsigned char>(text[i]);
    // The top bits of the first byte tell the length: 0 is one byte, 110 two, 1110 three, 11110
    // four. A continuation byte found here matches none and gives 0.
    const int length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    // A sequence cut short by the end of the text counts as malformed too, so nothing past the
    // view is read.
    if (length == 0 || i + static_cast<size_t>(length) > text.size()) {
        ++i;
        return 0xFFFD;
    }
    // The mask keeps the payload bits of the first byte, 0x0F for a length of 3. The bytes E2 97
    // 8C give 0x2, then 0x97, then 0x25CC.
    uint32_t code = length == 1 ? b : b & (0x7Fu >> length);
    for (int k = 1; k < length; ++k) {
        const auto c = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
        // Only the first byte is skipped, so the byte that broke the sequence is read next as a
        // possible start of its own.
        if ((c >> 6) != 0x2) {
            ++i;
            return 0xFFFD;
        }
        code = code << 6 | (c & 0x3Fu);
    }
    i += static_cast<size_t>(length);
    return code;
}

// Marks that belong to the character before them: variation selectors, the zero-width joiner, skin
// tones, tag characters, combining accents and the keycap.
bool JoinsPrevious(uint32_t c) {
    return (c >= 0xFE00 && c <= 0xFE0F) || c == 0x200D || (c >= 0x1F3FB && c <= 0x1F3FF) ||
           (c >= 0xE0020 && c <= 0xE007F) || (c >= 0x0300 && c <= 0x036F) || c == 0x20E3;
}

// A copy of an ARGB surface scaled by `k` (below 1), each pixel the alpha-weighted mean of those it
// covers, so a shrunk colour emoji stays smooth.
SDL_Surface* Shrunk(SDL_Surface* glyphs, float k) {
    // The loops read pixels as 32-bit ARGB, so other layouts are converted first. The converted
    // copy is freed at the end; `glyphs` itself stays the caller's.
    SDL_Surface* src = glyphs->format->format == SDL_PIXELFORMAT_ARGB8888
                           ? glyphs
                           : SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
    if (src == nullptr) {
        return nullptr;
    }
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(src->w) * k)));
    const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(src->h) * k)));
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (out != nullptr) {
        for (int y = 0; y < h; ++y) {
            // Integer division makes neighbouring ranges meet without gap or overlap: shrinking
            // 109 rows to 20, the first three rows cover 0 to 4, 5 to 9 and 10 to 15. The lower
            // bound of one row keeps the pixel count below from being zero.
            const int y0 = y * src->h / h;
            const int y1 = std::max(y0 + 1, (y + 1) * src->h / h);
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + y * out->pitch);
            for (int x = 0; x < w; ++x) {
                const int x0 = x * src->w / w;
                const int x1 = std::max(x0 + 1, (x + 1) * src->w / w);
                uint64_t a = 0, r = 0, g = 0, b = 0;
                for (int sy = y0; sy < y1; ++sy) {
                    const auto* in = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) +
                                                                     sy * src->pitch);
                    for (int sx = x0; sx < x1; ++sx) {
                        const Uint32 p = in[sx];
                        const Uint32 pa = p >> 24;
                        a += pa;
                        // Weighted by alpha, so the colour stored in transparent pixels does not
                        // bleed into the edges.
                        r += (p >> 16 & 0xFF) * pa;
                        g += (p >> 8 & 0xFF) * pa;
                        b += (p & 0xFF) * pa;
                    }
                }
                // Alpha is averaged over all covered pixels but colour only over the alpha found:
                // one opaque white and one transparent pixel give alpha 127 and still pure white.
                // With no alpha at all the pixel is 0, which also avoids dividing by zero.
                const auto n = static_cast<uint64_t>((y1 - y0) * (x1 - x0));
                row[x] = a == 0 ? 0
                                : static_cast<Uint32>(a / n) << 24 | static_cast<Uint32>(r / a) << 16 |
                                      static_cast<Uint32>(g / a) << 8 | static_cast<Uint32>(b / a);
            }
        }
    }
    if (src != glyphs) {
        SDL_FreeSurface(src);
    }
    return out;
}

// `width` must stay the sum of the pieces' widths whenever one is added or dropped, since the
// wrapping and the alignment both rely on it.
struct Line {
    std::vector<Piece> pieces;
    int width = 0;
};

// Clamps to 0..1 and rounds, so 0.5 gives 128. The cache key holds these bytes, so colours that
// round to the same bytes share a block.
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
        // Glyphs may start above the block through a negative lift, or run past a block cut to
        // kMaxSide; those rows and columns are skipped.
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
            // The fade is applied before the comparison, so a faint placeholder competes with its
            // faded coverage.
            auto a = static_cast<Uint32>(std::lround(static_cast<float>(p >> 24) * alpha));
            // The larger alpha wins and replaces the whole pixel: 90 over 200 changes nothing, 200
            // over 90 takes over with its own colour. On a tie the earlier glyph stays.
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

// The order counts, as Runs takes the first font that has a character. The paths need not exist:
// FaceAt checks each when it is first needed. An empty bold path makes bold text use the regular
// file.
std::vector<TextRenderer::FallbackFont> TextRenderer::SystemFallbacks() {
    return {{"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
             "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"},
            {"/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf", ""}};
}

// Opens no font. `fallbackFailed` is sized from the member `fallbacks`, which therefore has to
// stay declared before it in the class.
TextRenderer::TextRenderer(SDL_Renderer* renderer, Log& log, std::filesystem::path regularFont,
                           std::filesystem::path boldFont, std::vector<FallbackFont> fallbackFonts)
    : renderer(renderer), log(log), regularPath(std::move(regularFont)), boldPath(std::move(boldFont)),
      fallbacks(std::move(fallbackFonts)), fallbackFailed(fallbacks.size(), false) {}

// Has to run while the renderer and SDL_ttf are still up, since the textures belong to the one and
// the fonts to the other.
TextRenderer::~TextRenderer() {
    for (auto& [key, block] : blocks) {
        SDL_DestroyTexture(block.texture);
    }
    for (auto& [key, font] : fonts) {
        if (font != nullptr) {
            TTF_CloseFont(font);
        }
    }
    for (auto& [key, face] : faces) {
        if (face.font != nullptr && std::get<0>(key) > 0) {
            TTF_CloseFont(face.font); // the main fonts are closed above
        }
    }
}

// Each outcome is cached, a null font included, so a missing file is not looked for again at every
// character until RetryFallbacks forgets it. The returned reference survives later insertions,
// because a std::map does not move its elements.
const TextRenderer::Face& TextRenderer::FaceAt(int place, bool bold, int pixelSize) {
    const auto key = std::make_tuple(place, bold, pixelSize);
    auto it = faces.find(key);
    if (it != faces.end()) {
        return it->second;
    }
    Face face;
    TTF_Font* main = Font(bold, pixelSize);
    // Place 0 borrows the font that `fonts` owns. Without a main font there is no height or
    // baseline to fit a fallback to, so the fallbacks count as missing as well.
    if (place == 0 || main == nullptr) {
        face.font = place == 0 ? main : nullptr;
        return faces[key] = face;
    }
    const auto index = static_cast<size_t>(place - 1);
    const FallbackFont& fallback = fallbacks[index];
    std::error_code ec;
    const bool ownBold = bold && !fallback.bold.empty();
    const std::filesystem::path& path = ownBold ? fallback.bold : fallback.regular;
    if (std::filesystem::is_regular_file(path, ec)) {
        face.font = TTF_OpenFont(path.string().c_str(), pixelSize);
    }
    if (face.font == nullptr) {
        if (!fallbackFailed[index]) {
            fallbackFailed[index] = true; // once: texts still draw, with placeholders for what it has
            log.Info("No fallback font " + path.string() + (ec ? "" : std::string(": ") + TTF_GetError()));
        }
        return faces[key] = face;
    }
    TTF_SetFontHinting(face.font, TTF_HINTING_LIGHT);
    const int height = TTF_FontHeight(face.font);
    const int mainHeight = TTF_FontHeight(main);
    // With a main height of 20 the limit is 42: a fallback 28 high is left as it is, while one 120
    // high gets the scale 20/120, about 0.17. Runs also takes a scale below 1 as the sign of a
    // picture font.
    if (height > 2 * mainHeight + 2) {
        // Fixed-size bitmaps (colour emoji come at 109 pixels whatever size is asked): shrink to the line.
        face.scale = static_cast<float>(mainHeight) / static_cast<float>(std::max(height, 1));
    } else if (bold && !ownBold) {
        TTF_SetFontStyle(face.font, TTF_STYLE_BOLD);
    }
    // Measured after scaling: a main ascent of 18 against a fallback ascent of 22 gives -4, so the
    // fallback is drawn 4 pixels higher and the baselines meet.
    face.lift = TTF_FontAscent(main) -
                static_cast<int>(std::lround(static_cast<float>(TTF_FontAscent(face.font)) * face.scale));
    return faces[key] = face;
}

// Walks the text by code point and gathers neighbours with the same font into one run, which is
// then measured and drawn as a whole, so kerning inside it counts. The result is empty when the
// main font cannot be opened.
std::vector<TextRenderer::Run> TextRenderer::Runs(std::string_view text, bool bold, int pixelSize) {
    std::vector<Run> runs;
    TTF_Font* main = Font(bold, pixelSize);
    if (main == nullptr) {
        return runs;
    }
    const int places = static_cast<int>(fallbacks.size()) + 1;
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        const uint32_t code = NextCodePoint(text, i);
        std::string_view bytes = text.substr(start, i - start);
        // Added without asking any font, so a base and its marks are not split between two fonts.
        // At the start of the text or after a placeholder a mark is looked up like any other
        // character.
        if (JoinsPrevious(code) && !runs.empty() && runs.back().face >= 0) {
            runs.back().text += bytes;
            continue;
        }
        // A base followed by the emoji selector asks for the picture: colour fonts first.
        size_t next = i;
        // Only peeks: `next` is a copy, and the selector itself is consumed in the following
        // round, where it joins this character's run.
        const bool emoji = i < text.size() && NextCodePoint(text, next) == 0xFE0F;
        int chosen = -1;
        // Pass 0 accepts picture fonts only, pass 1 any font in order. A heart followed by U+FE0F
        // thus comes from the emoji font even when the main font has a plain heart; if no picture
        // font has it, pass 1 still finds the plain one.
        for (int pass = emoji ? 0 : 1; pass < 2 && chosen < 0; ++pass) {
            for (int place = 0; place < places && chosen < 0; ++place) {
                const Face& face = FaceAt(place, bold, pixelSize);
                const bool picture = face.scale < 1.0f; // colour bitmaps
                if (face.font != nullptr && (pass == 1 || picture) &&
                    TTF_GlyphIsProvided32(face.font, code) != 0) {
                    chosen = place;
                }
            }
        }
        if (chosen < 0) {
            bytes = TTF_GlyphIsProvided32(main, kPlaceholderCode) != 0 ? kPlaceholder : std::string_view("?");
        }
        if (runs.empty() || runs.back().face != chosen) {
            runs.push_back({std::string(), chosen, 0});
        }
        runs.back().text += bytes;
    }
    for (Run& run : runs) {
        const Face& face = FaceAt(std::max(run.face, 0), bold, pixelSize);
        int w = 0;
        // When measuring fails the width stays 0. The scaled width is rounded as in Shrunk, so the
        // run takes the room its shrunk glyphs need.
        if (TTF_SizeUTF8(face.font, run.text.c_str(), &w, nullptr) == 0) {
            run.width = static_cast<int>(std::lround(static_cast<float>(w) * face.scale));
        }
    }
    return runs;
}

// Glyphs are rendered in the opaque colour and at the font's own size; shrinking and fading
// follow. `y` is the top of the line, and the face's lift moves the glyphs onto the shared
// baseline.
void TextRenderer::DrawRun(const Run& run, bool bold, int pixelSize, Color color, SDL_Surface* target, int x,
                           int y) {
    const Face& face = FaceAt(std::max(run.face, 0), bold, pixelSize);
    SDL_Color fg{Byte(color.r), Byte(color.g), Byte(color.b), 255};
    // The placeholder is drawn faint: it stands for a character, it is not one.
    const float alpha = std::clamp(color.a, 0.0f, 1.0f) * (run.face < 0 ? 0.45f : 1.0f);
    SDL_Surface* glyphs = TTF_RenderUTF8_Blended(face.font, run.text.c_str(), fg);
    if (glyphs == nullptr) {
        return;
    }
    // Shrunk can fail and return null. The full-size glyphs are freed either way, so the check
    // below covers both cases.
    if (face.scale < 1.0f) {
        SDL_Surface* small = Shrunk(glyphs, face.scale);
        SDL_FreeSurface(glyphs);
        glyphs = small;
    }
    if (glyphs != nullptr) {
        Merge(glyphs, target, x, y + face.lift, alpha);
        SDL_FreeSurface(glyphs);
    }
}

// The pointer stays owned by `fonts`. A null result is cached as well, and RetryFallbacks does not
// clear it, so a main font that failed at some size is not tried again at that size.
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

// Key and KeyView must hash alike for the borrowed look-up to find stored blocks, so both go
// through here. The small fields are packed into separate bits: the colour takes 24, and bold and
// rich sit at bits 8 and 9 above the alignment. A collision only costs time, since KeyEqual
// compares everything.
size_t TextRenderer::KeyHash::operator()(const KeyView& k) const {
    const Style& s = k.style;
    size_t h = std::hash<std::string_view>{}(k.text);
    for (const size_t part : {static_cast<size_t>(s.pixelSize), static_cast<size_t>(s.wrapWidth),
                              static_cast<size_t>(s.r) << 16 | static_cast<size_t>(s.g) << 8 | s.b,
                              static_cast<size_t>(s.rich) << 9 | static_cast<size_t>(s.bold) << 8 |
                                  static_cast<size_t>(s.alignment)}) {
        h ^= part + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    }
    return h;
}

// The returned pointer holds until EndFrame drops the block or RetryFallbacks clears the cache;
// adding other blocks does not move it. Each call renews `lastUsed`, also for a remembered
// failure, so a failed text asked for in every frame is not tried again by itself.
const TextRenderer::Block* TextRenderer::Render(const Request& r) {
    if (r.text.empty() || r.pixelSize < 1) {
        return nullptr;
    }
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
    block.lastUsed = frame;

    // Needed even when all the text is bold, because the line height comes from the regular font.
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
                // One piece per blank lets the wrapping drop them singly: "a  b" becomes a word,
                // two spaces and a word.
                pieces.push_back({std::string(1, c), bold, color, true, 0, {}});
                ++i;
                continue;
            }
            size_t end = run.text.find_first_of(" \n", i);
            if (end == std::string::npos) {
                end = run.text.size();
            }
            pieces.push_back({run.text.substr(i, end - i), bold, color, false, 0, {}});
            i = end;
        }
    }
    // Also true when there are no pieces, as when parsing leaves no text.
    if (std::all_of(pieces.begin(), pieces.end(), [](const Piece& p) { return p.space; })) {
        return nullptr; // only blanks: nothing to see
    }
    for (Piece& p : pieces) {
        if (p.text == "\n") {
            continue;
        }
        p.runs = Runs(p.text, p.bold, pixelSize);
        p.width = 0;
        for (const Run& run : p.runs) {
            p.width += run.width;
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
            // With wrapping on, blanks at the start of any line but the first are dropped, after a
            // typed break as well as after a wrap. The first line keeps its indent.
            if (!(lines.size() > 1 && lines.back().pieces.empty() && r.wrapWidth > 0)) {
                lines.back().width += pieces[i].width;
                lines.back().pieces.push_back(pieces[i]);
            }
            ++i;
            continue;
        }
        size_t end = i;
        int wordWidth = 0;
        // Collects the whole word across style changes, so a word with a bold half moves to the
        // next line in one go.
        while (end < pieces.size() && !pieces[end].space && pieces[end].text != "\n") {
            wordWidth += pieces[end].width;
            ++end;
        }
        Line& line = lines.back();
        bool hasWord =
            std::any_of(line.pieces.begin(), line.pieces.end(), [](const Piece& p) { return !p.space; });
        // With a wrap width of 100 and 60 used, a word of 40 still fits and one of 41 moves. A
        // word wider than the limit gets a line to itself and overflows it, since a line without a
        // word is never broken.
        if (r.wrapWidth > 0 && hasWord && line.width + wordWidth > r.wrapWidth) {
            // Trailing blanks would count in the line's width and push centred or right-aligned
            // text to the left.
            while (!line.pieces.empty() && line.pieces.back().space) {
                line.width -= line.pieces.back().width;
                line.pieces.pop_back();
            }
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
    // Merge compares against the alpha already there, so the block has to start fully transparent.
    SDL_FillRect(surface, nullptr, 0);
    int y = 0;
    for (const Line& line : lines) {
        // In a block 100 wide a line of 60 starts at 0, 20 or 40. If the block was cut to kMaxSide
        // this can be negative, and Merge then clips the left side.
        int x = r.alignment == HorizontalAlignment::Left     ? 0
                : r.alignment == HorizontalAlignment::Center ? (width - line.width) / 2
                                                             : width - line.width;
        for (const Piece& p : line.pieces) {
            if (!p.space && p.width > 0) {
                int runX = x;
                for (const Run& run : p.runs) {
                    DrawRun(run, p.bold, pixelSize, p.color, surface, runX, y);
                    runX += run.width;
                }
            }
            x += p.width;
        }
        y += lineSkip;
    }
    block.texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    if (block.texture == nullptr) {
        return nullptr;
    }
    // Lets the transparent ground show what is behind it and the caller's fade take effect.
    SDL_SetTextureBlendMode(block.texture, SDL_BLENDMODE_BLEND);
    block.width = width;
    block.height = height;
    return &block;
}

// Fallbacks that did open are kept. All blocks go, since any of them may hold placeholders that a
// new font could replace, so pointers from earlier Render calls must not be used afterwards.
// Clearing the flags lets a font that is still missing be logged once more.
void TextRenderer::RetryFallbacks() {
    std::erase_if(
        faces, [](const auto& item) { return std::get<0>(item.first) > 0 && item.second.font == nullptr; });
    fallbackFailed.assign(fallbacks.size(), false);
    for (auto& [key, block] : blocks) {
        if (block.texture != nullptr) {
            SDL_DestroyTexture(block.texture);
        }
    }
    blocks.clear();
}

// A block last used at frame 10 survives until the counter reaches 311, when the difference of 301
// first passes the limit.
void TextRenderer::EndFrame() {
    ++frame;
    std::erase_if(blocks, [this](auto& item) {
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
