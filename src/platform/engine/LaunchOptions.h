#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Input.h"

namespace platform {

// How the game was started: the command line, parsed by CommandLine, read by both backends.
struct LaunchOptions {
    bool headless = false;           // --headless: no window, a fixed frame time per tick
    std::filesystem::path script;    // --script FILE: scripted play (headless only); empty for none
    std::optional<uint64_t> seed;    // --seed N; none: a fresh random seed each launch
    int fps = 60;                    // --fps N: ticks per second of game time
    std::string scene = "Velmora";   // --scene NAME: the first scene, "Scenes/<NAME>.json"
    std::filesystem::path resources; // --resources DIR; by default the "resources" folder next to the game
    std::string prefs;               // --prefs PATH or ":memory:"; empty: the store in the user's data folder
    std::filesystem::path screenshots; // --screenshots DIR: where the script's `screenshot` writes
    std::optional<bool> online;        // --online / --offline; none: what the network interfaces say
    std::string leaderboard;           // --leaderboard URL; empty: the game's own default
    std::string time;                  // --time "YYYY-MM-DD HH:MM:SS"; empty: the real local time
    int screenWidth = 1280;            // --screen WxH: the headless screen, or the window's first size
    int screenHeight = 720;
    SafeArea safeArea;            // --safe-area L,T,R,B: insets in pixels the platform reports
    bool traceAudio = false;      // --trace-audio: print SOUND and MUSIC lines in headless output
    std::filesystem::path record; // --record FILE: the window's session as a replayable script
    std::string
        language; // --language CODE: the language the system asks for; empty: the system's (headless: en)
    std::vector<std::string> given; // the options the command line named ("--seed"), in order
    bool help = false;              // --help
    bool version = false;           // --version
};

} // namespace platform
