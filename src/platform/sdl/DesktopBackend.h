#pragma once

#include "platform/engine/LaunchOptions.h"

namespace platform {

// The desktop backend (SDL2). What it implements of the engine's needs:
//  - clock: real frame time per tick;
//  - input: the left mouse button as the one finger (MouseTouch), arrow keys as swipes (SwipeEmulator),
//    Escape as the back key, typed text; UI pointer events through the EventSystem;
//  - drawing: a resizable window that shows the 16:9 view and the world around it, a hardware renderer with a
//  software
//    fallback, SVG/PNG sprites at the window's scale, text with SDL2_ttf; F11 / Alt+Enter full screen,
//    F12 screenshots;
//  - audio: SDL2_mixer (MixerAudioDevice); vibration: game controllers' rumble (SdlVibrator);
//  - services (ServiceSet): SQLite preference store, libcurl HTTP, system reachability, the local clock
//    (on game time with --time), the cache folder, xdg-open for addresses, the stand-in ad networks
//    (their lines go to the log), the log file under the data folder.
//
// Runs the game in a window until it quits; returns the process exit status (0 normal end, 2 bad data).
int RunDesktop(const LaunchOptions& options);

} // namespace platform
