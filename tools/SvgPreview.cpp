// Developer tool: renders the game's SVG sprites through SDL2_image (the same rasteriser the game uses) so
// the art can be checked by eye.
//
//   velmora_svgpreview render SPRITE.svg OUT.png [SCALE]
//       one sprite at SCALE pixels per unit (default 4)
//   velmora_svgpreview sheet DIR OUT.png [SCALE]
//       a labelled contact sheet of every .svg under DIR on a grey background (default scale 2)
//   velmora_svgpreview scene DIR LAYOUT.txt OUT.png [SCALE]
//       a mock-up of the 480 x 270 unit view (default scale 3); each LAYOUT line is
//       "Sprite/Path.svg X Y [ALPHA] [SIZE]" in world units (y up, origin at the centre), drawn in order,
//       each sprite centred on (X, Y); ALPHA is 0..1 and SIZE multiplies the sprite's size; '#' starts a
//       comment
#include "platform/scene/RasterSize.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Turns SVG files into PNG pictures in one of three modes chosen by the first argument. All modes
// load sprites through LoadScaled, which rasterises at the wanted pixel size and yields an ARGB
// surface ready for blending, and all finish in Save, whose result becomes the exit code. Sheet
// collects its pictures first, because the canvas height depends on them, while Scene draws each
// sprite as its layout line is read. Surfaces are owned by the Surface pointer, except for a few
// raw ones that are freed by hand. The modes run between the library setup and shutdown in main.
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The SVG's own size in units, read from its root element as the game reads it (never by rasterising it:
// the declared size alone may be enormous).
bool NaturalSize(const std::string& path, int& w, int& h) {
    std::ifstream in(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    platform::Vec2 size;
    if (!in.good() && !in.eof()) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    if (!platform::SvgDeclaredSize(text, size)) {
        std::fprintf(stderr, "cannot load %s: no width and height in units\n", path.c_str());
        return false;
    }
    w = static_cast<int>(size.x);
    h = static_cast<int>(size.y);
    return true;
}

// Rasterised at `scale` pixels a unit, at most platform::kMaxRasterSide pixels a side as in the game.
Surface LoadScaled(const std::string& path, float scale, int* unitW = nullptr, int* unitH = nullptr) {
    int w = 0;
    int h = 0;
    if (!NaturalSize(path, w, h)) {
        return nullptr;
    }
    if (unitW != nullptr) {
        *unitW = w;
    }
    if (unitH != nullptr) {
        *unitH = h;
    }
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (rw == nullptr) {
        return nullptr;
    }
    const platform::RasterSize pixels =
        platform::CappedRasterSize(static_cast<float>(w) * scale, static_cast<float>(h) * scale);
    SDL_Surface* raw = IMG_LoadSizedSVG_RW(rw, pixels.width, pixels.height);
    SDL_RWclose(rw);
    if (raw == nullptr) {
        std::fprintf(stderr, "cannot rasterise %s: %s\n", path.c_str(), IMG_GetError());
        return nullptr;
    }
    Surface converted(SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0));
    SDL_FreeSurface(raw);
    if (converted) {
        SDL_SetSurfaceBlendMode(converted.get(), SDL_BLENDMODE_BLEND);
    }
    return converted;
}

Surface NewCanvas(int w, int h, Uint8 r, Uint8 g, Uint8 b) {
    Surface canvas(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (canvas) {
        // SDL_MapRGB sets full alpha, so the background is opaque.
        SDL_FillRect(canvas.get(), nullptr, SDL_MapRGB(canvas->format, r, g, b));
    }
    return canvas;
}

// Returns a process exit code, not a success flag: 0 when written, 1 when not.
int Save(SDL_Surface* s, const std::string& out) {
    if (IMG_SavePNG(s, out.c_str()) != 0) {
        std::fprintf(stderr, "cannot save %s: %s\n", out.c_str(), IMG_GetError());
        return 1;
    }
    std::printf("wrote %s (%d x %d)\n", out.c_str(), s->w, s->h);
    return 0;
}

int Render(const std::string& in, const std::string& out, float scale) {
    Surface s = LoadScaled(in, scale);
    return s ? Save(s.get(), out) : 1;
}

// Returns the first font that opens, or null if neither does, in which case the sheet is drawn
// without labels. The caller closes the font.
TTF_Font* OpenLabelFont() {
    for (const char* candidate : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                  "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"}) {
        if (TTF_Font* f = TTF_OpenFont(candidate, 11)) {
            return f;
        }
    }
    return nullptr;
}

int Sheet(const std::string& dir, const std::string& out, float scale) {
    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (e.is_regular_file() && e.path().extension() == ".svg") {
            files.push_back(e.path().string());
        }
    }
    // Directory iteration has no fixed order; sorting keeps each sprite's place the same from run
    // to run.
    std::sort(files.begin(), files.end());
    struct Cell {
        std::string label;
        Surface image;
    };
    std::vector<Cell> cells;
    int ok = 0;
    for (const auto& f : files) {
        int uw = 0;
        int uh = 0;
        Surface s = LoadScaled(f, scale, &uw, &uh);
        // A sprite that fails to load is left out of the sheet and of the count, but does not fail
        // the run as long as another one renders.
        if (!s) {
            continue;
        }
        ++ok;
        std::string label =
            fs::relative(f, dir).string() + "  " + std::to_string(uw) + "x" + std::to_string(uh);
        // Large pieces (the road, the ground) are shrunk so the sheet stays readable.
        const int maxSide = 360;
        if (s->w > maxSide || s->h > maxSide) {
            // The longer side becomes 360 and the other keeps the proportion: 960 x 200 gives k =
            // 0.375 and 360 x 75. That fits in a cell 380 wide.
            const float k = static_cast<float>(maxSide) / static_cast<float>(std::max(s->w, s->h));
            Surface small(SDL_CreateRGBSurfaceWithFormat(0, std::max(1, static_cast<int>(s->w * k)),
                                                         std::max(1, static_cast<int>(s->h * k)), 32,
                                                         SDL_PIXELFORMAT_ARGB8888));
            SDL_SetSurfaceBlendMode(small.get(), SDL_BLENDMODE_NONE);
            SDL_BlitScaled(s.get(), nullptr, small.get(), nullptr);
            SDL_SetSurfaceBlendMode(small.get(), SDL_BLENDMODE_BLEND);
            s = std::move(small);
            label += " (shrunk)";
        }
        cells.push_back({label, std::move(s)});
    }
    std::printf("%d of %zu sprites rendered\n", ok, files.size());
    if (cells.empty()) {
        return 1;
    }
    const int cellW = 380;
    const int columns = 5;
    const int labelH = 16;
    const int pad = 10;
    // Row heights follow the tallest picture of each row.
    std::vector<int> rowH;
    for (size_t i = 0; i < cells.size(); i += columns) {
        int h = 0;
        // The last row may hold fewer than five cells, hence the min.
        for (size_t j = i; j < std::min(cells.size(), i + columns); ++j) {
            h = std::max(h, cells[j].image->h);
        }
        // A tallest picture of 100 pixels gives 100 + 16 + 20 = 136.
        rowH.push_back(h + labelH + 2 * pad);
    }
    int totalH = 0;
    for (int h : rowH) {
        totalH += h;
    }
    Surface canvas = NewCanvas(cellW * columns, totalH, 0x8a, 0x8f, 0x96);
    TTF_Font* font = OpenLabelFont();
    int y = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        const size_t row = i / columns;
        const int x = static_cast<int>(i % columns) * cellW;
        // The first cell of each later row moves y down by the height of the row before it. Cell 5
        // starts row 1, so y grows by rowH[0].
        if (i % columns == 0 && i != 0) {
            y += rowH[row - 1];
        }
        // An inset of 2 pixels on each side leaves a 4-pixel gap between neighbouring frames.
        SDL_Rect frame{x + 2, y + 2, cellW - 4, rowH[row] - 4};
        SDL_FillRect(canvas.get(), &frame, SDL_MapRGB(canvas->format, 0x9a, 0x9f, 0xa6));
        // Pictures are centred across the cell but aligned at its top, which keeps the bottom
        // strip free for the label.
        SDL_Rect dst{x + (cellW - cells[i].image->w) / 2, y + pad, cells[i].image->w, cells[i].image->h};
        SDL_BlitSurface(cells[i].image.get(), nullptr, canvas.get(), &dst);
        if (font != nullptr) {
            SDL_Surface* text =
                TTF_RenderUTF8_Blended(font, cells[i].label.c_str(), SDL_Color{20, 20, 30, 255});
            if (text != nullptr) {
                SDL_Rect at{x + 6, y + rowH[row] - labelH - 2, text->w, text->h};
                SDL_BlitSurface(text, nullptr, canvas.get(), &at);
                SDL_FreeSurface(text);
            }
        }
    }
    if (font != nullptr) {
        TTF_CloseFont(font);
    }
    return Save(canvas.get(), out);
}

int Scene(const std::string& dir, const std::string& layout, const std::string& out, float scale) {
    std::ifstream in(layout);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", layout.c_str());
        return 1;
    }
    const int viewW = 480;
    const int viewH = 270;
    Surface canvas = NewCanvas(static_cast<int>(viewW * scale), static_cast<int>(viewH * scale), 0, 0, 0);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the number in a message is the line's real place
        // in the layout.
        ++lineNo;
        // Everything from the first '#' is cut, even in the middle of a line, so a sprite path
        // cannot contain that character.
        if (const auto hash = line.find('#'); hash != std::string::npos) {
            line.erase(hash);
        }
        std::istringstream words(line);
        std::string sprite;
        float x = 0;
        float y = 0;
        if (!(words >> sprite)) {
            continue;
        }
        if (!(words >> x >> y)) {
            std::fprintf(stderr, "%s:%d: expected 'sprite x y [alpha] [size]'\n", layout.c_str(), lineNo);
            // A malformed line is reported and skipped; the rest of the scene is still drawn.
            continue;
        }
        float alpha = 1;
        float size = 1;
        // Both values are optional: when the line ends early, the reads fail and leave the
        // defaults of 1.
        words >> alpha >> size;
        int uw = 0;
        int uh = 0;
        // SIZE is part of the rasterising scale, so an enlarged sprite stays sharp.
        Surface s = LoadScaled((fs::path(dir) / sprite).string(), scale * size, &uw, &uh);
        if (!s) {
            continue;
        }
        // Clamping comes before the cast, as values outside 0 to 1 would not fit a Uint8. An alpha
        // of 0.5 becomes 127.
        SDL_SetSurfaceAlphaMod(s.get(), static_cast<Uint8>(std::clamp(alpha, 0.0f, 1.0f) * 255));
        // World y is up with the origin at the centre; pixels grow down from the top-left corner.
        const float px = (x + viewW / 2.0f) * scale;
        const float py = (viewH / 2.0f - y) * scale;
        // The rectangle starts at the sprite's top-left corner, so half its size is taken off. At
        // scale 3 the world origin is pixel (720, 405), and a 60 x 30 pixel sprite there starts at
        // (690, 390). Parts beyond the canvas are clipped by the blit.
        SDL_Rect dst{static_cast<int>(px - s->w / 2.0f), static_cast<int>(py - s->h / 2.0f), s->w, s->h};
        SDL_BlitSurface(s.get(), nullptr, canvas.get(), &dst);
    }
    return Save(canvas.get(), out);
}

float ScaleArg(int argc, char** argv, int index, float fallback) {
    // Text that is not a number reads as 0 and is raised to 0.1, like any smaller scale.
    return argc > index ? std::max(0.1f, static_cast<float>(std::atof(argv[index]))) : fallback;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (IMG_Init(IMG_INIT_PNG) == 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "SDL_image/SDL_ttf init failed: %s\n", SDL_GetError());
        return 1;
    }
    // This stays 2 when the mode is unknown or has too few arguments, which also prints the usage.
    int rc = 2;
    if (mode == "render" && argc >= 4) {
        rc = Render(argv[2], argv[3], ScaleArg(argc, argv, 4, 4));
    } else if (mode == "sheet" && argc >= 4) {
        rc = Sheet(argv[2], argv[3], ScaleArg(argc, argv, 4, 2));
    } else if (mode == "scene" && argc >= 5) {
        rc = Scene(argv[2], argv[3], argv[4], ScaleArg(argc, argv, 5, 3));
    } else {
        std::fprintf(stderr,
                     "usage:\n  %s render SPRITE.svg OUT.png [SCALE]\n  %s sheet DIR OUT.png [SCALE]\n"
                     "  %s scene DIR LAYOUT.txt OUT.png [SCALE]\n",
                     argv[0], argv[0], argv[0]);
    }
    TTF_Quit();
    IMG_Quit();
    return rc;
}
