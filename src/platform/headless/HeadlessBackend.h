#pragma once

#include "platform/engine/LaunchOptions.h"

namespace platform {

// The headless backend (no window, no display). What it implements of the engine's needs:
//  - clock: a fixed 1/fps seconds per tick; the local clock on game time (--time or now);
//  - input: the script's touches, swipes, presses, keys and text (ScriptRunner);
//  - drawing: none per tick; the script's screenshots through SDL's software renderer;
//  - audio: silent (TraceAudioDevice; --trace-audio prints what would play); vibration and opened
//    addresses print a line;
//  - services (ServiceSet): SQLite or in-memory preference store, libcurl HTTP (a request completes
//    in the tick after it was made), reachability and ad outcomes set by the script, the stand-in ad
//    networks (their lines go to stdout), the log to stdout.
//
// Runs the game with no window: the clock advances 1/fps seconds per tick, input comes from the script,
// and every log line goes to stdout as "[t=SECONDS.mmm] INFO message". With a script it plays the
// commands and stops at their end; without one it runs until the game quits, for at most
// kUnscriptedSeconds of game time. Quit hooks run once at the end in both cases.
//
// Returns the exit status: 0 the run ended normally, 1 a script command failed ("line N: command: why"
// on stderr), 2 bad input: an unreadable or malformed script, a missing resources folder, or a data
// error ("file: /json/pointer: message" on stderr).
int RunHeadless(const LaunchOptions& options);

// How long a run without a script may last, in seconds of game time.
inline constexpr double kUnscriptedSeconds = 60.0;

} // namespace platform
