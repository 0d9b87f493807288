/*
 * Draws an engine's frame off screen, or reads back what a live renderer has drawn, and writes
 * either one as a PNG. Both entry points end in Save, which makes the folder, drops the alpha
 * channel and encodes the file. Failures come back as false with a text in `error`, and each
 * function releases the surface it created on either outcome.
 */
#include "platform/sdl/internal/RenderScreenshot.h"

#include "platform/engine/Engine.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

namespace platform {

namespace {

// Judges by `ec`, not by the return value, because create_directories also returns false when the
// folder already exists. A bare file name such as "shot.png" has no parent, so nothing is created.
bool MakeFolder(const std::filesystem::path& png, std::string& error) {
    std::error_code ec;
    if (png.has_parent_path()) {
        std::filesystem::create_directories(png.parent_path(), ec);
        if (ec) {
            error = "cannot create " + png.parent_path().string() + ": " + ec.message();
            return false;
        }
    }
    return true;
}

// Leaves `surface` with the caller and frees only its own RGB copy.
bool Save(SDL_Surface* surface, const std::filesystem::path& png, std::string& error) {
    if (!MakeFolder(png, error)) {
        return false;
    }
    // Screenshots are opaque whatever alpha the frame buffer holds.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB24, 0);
    if (rgb == nullptr) {
        error = std::string("cannot convert the frame: ") + SDL_GetError();
        return false;
    }
    bool ok = IMG_SavePNG(rgb, png.string().c_str()) == 0;
    if (!ok) {
        error = "cannot write " + png.string() + ": " + IMG_GetError();
    }
    SDL_FreeSurface(rgb);
    return ok;
}

} // namespace

bool RenderScreenshot(Engine& engine, int width, int height, const std::filesystem::path& png,
                      std::string& error, const SceneRenderer::Options& options) {
    // Checked before anything is set up, so this return has nothing to release. The largest size
    // takes 16384 x 16384 x 4 bytes, exactly 1 GiB.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        error = "bad screenshot size " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    // SDL_ttf counts its initialisations, so from here each path must reach the one TTF_Quit at
    // the end.
    if (TTF_Init() != 0) {
        error = std::string("cannot start SDL_ttf: ") + TTF_GetError();
        return false;
    }
    bool ok = false;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    // A null surface gives a null renderer, so one check covers both failures.
    SDL_Renderer* renderer = surface != nullptr ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (renderer == nullptr) {
        error = std::string("cannot create a software renderer: ") + SDL_GetError();
    } else {
        {
            // The inner scope destroys the scene while its renderer and SDL_ttf are still alive.
            SceneRenderer scene(renderer, engine.log, options);
            scene.Draw(engine, width, height);
            // SDL batches draw commands; without the flush the surface could miss some of them
            // when it is saved.
            SDL_RenderFlush(renderer);
        }
        ok = Save(surface, png, error);
        SDL_DestroyRenderer(renderer);
    }
    if (surface != nullptr) {
        SDL_FreeSurface(surface);
    }
    TTF_Quit();
    return ok;
}

bool SaveRendererPng(SDL_Renderer* renderer, const std::filesystem::path& png, std::string& error) {
    int w = 0;
    int h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
        error = std::string("cannot read the renderer's size: ") + SDL_GetError();
        return false;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) {
        error = SDL_GetError();
        return false;
    }
    bool ok = false;
    // The format named here must match the surface's, since SDL converts the pixels to it while
    // copying.
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels, surface->pitch) !=
        0) {
        error = std::string("cannot read the frame: ") + SDL_GetError();
    } else {
        ok = Save(surface, png, error);
    }
    SDL_FreeSurface(surface);
    return ok;
}

} // namespace platform
