#pragma once

#include "platform/sdl/SceneRenderer.h"

#include <filesystem>
#include <string>

struct SDL_Renderer;

namespace platform {

class Engine;

// Draws the engine's current frame with SDL's software renderer onto a `width` x `height` surface and
// saves it as a PNG (folders made as needed). Needs no display or video driver. False with a reason in
// `error` on failure.
bool RenderScreenshot(Engine& engine, int width, int height, const std::filesystem::path& png,
                      std::string& error, const SceneRenderer::Options& options = {});

// Saves what the renderer has drawn so far (before it is presented) as a PNG.
bool SaveRendererPng(SDL_Renderer* renderer, const std::filesystem::path& png, std::string& error);

} // namespace platform
