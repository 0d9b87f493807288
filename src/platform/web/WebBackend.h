#pragma once

#include "platform/engine/LaunchOptions.h"

namespace platform {

// The web backend (SDL2 compiled to WebAssembly, in a browser page). It is the desktop's SdlApp driven
// by the browser instead of a loop of its own:
//  - one Step of the app per animation frame (emscripten_set_main_loop), so the browser paces the game
//    and a hidden page, which gets no animation frames, stands still;
//  - drawing: the page's canvas, sized by the page's CSS (the whole window) at the device pixel ratio, so
//    text and vector art are rasterised for the phone's real pixels; WebGL, else SDL's software renderer;
//  - input: SDL's touch-to-mouse emulation makes the first finger the game's one finger (a second one is
//    ignored until the first lifts); the mouse and keys work as on the desktop;
//  - services: WebServices (the platform's own ones) around the shared ServiceSet; the log goes to the
//    browser's console (WebLog).
//
// Starts the game and returns at once with 0 while the page runs it, or an exit status when it could not
// start (2 bad data, 1 no canvas).
int RunWeb(const LaunchOptions& options);

} // namespace platform
