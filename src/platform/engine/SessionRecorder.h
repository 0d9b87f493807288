#pragma once

#include "platform/engine/Input.h"
#include "platform/services/DateTime.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Log;
class PreferenceStore;
class SampledReachability;
class SimulatedClock;

// Writes a window's session as a play script that replays it headless (README.md, "Scripted play",
// "Replaying a session"). The header is a comment with the replay command, a `launch` line with the
// options the game started with (seed, time, screen, reachability), the stored keys as `store` lines and
// the ad outcomes; then, in order, every input event the window took (`mouse`, `keydown`, `text`), the
// clock's and the network's changes and the screen's size, each before the `tick` that took it, and the
// frame time of every tick. Events are flushed to the file before each tick line, tick lines at most
// kTicksPerLine at a time, so a crash loses a fraction of a second at most.
class SessionRecorder {
  public:
    static constexpr int kTicksPerLine = 10;

    struct Launch {
        std::string version;
        uint64_t seed = 0;
        std::string time; // "YYYY-MM-DD HH:MM:SS", the local clock at the first tick
        std::string scene;
        int screenWidth = 1280;
        int screenHeight = 720;
        SafeArea safeArea;
        bool online = true;
        std::string adOutcome = "finished";
        bool adsReady = true;
        std::string language; // the language the system asked for; empty: none said
    };

    // Opens (truncates) each file; one that cannot be opened or written is logged once and left out.
    SessionRecorder(const std::vector<std::filesystem::path>& files, Log& log);
    // Whether a file is still being written.
    bool Ok() const;

    // Writes the header; `prefs` (may be null) gives the stored keys the session starts from.
    void Start(const Launch& launch, PreferenceStore* prefs);

    // Keeps `clock`, which runs on game time, within a second of `realNow` (the suspended window lets
    // no game time pass): BeforeTick shifts it by whole seconds and records the move.
    void Follow(SimulatedClock& clock, std::function<DateTime()> realNow);
    // Samples `reachability` every `interval` of real time at most (getifaddrs costs some 50 us) and
    // records each change.
    void Watch(SampledReachability& reachability,
               std::chrono::steady_clock::duration interval = std::chrono::seconds(1));

    // Before each tick: the clock and network checks, and the screen size the tick runs with.
    void BeforeTick(int screenWidth, int screenHeight);
    // An event for the next tick, as its script line ("mouse down 12 40").
    void Event(const std::string& line);
    // A tick ran with this frame time.
    void Tick(float seconds);
    // Writes what is pending and flushes.
    void Finish();

    // Numbers as scripts read them back exactly: the shortest text of the float ("0.016667", "640").
    static std::string Number(float value);
    // Text as one script word: backslash, blanks, '#', control characters and DEL as \xHH.
    static std::string EscapeWord(std::string_view text);
    // The inverse of EscapeWord; false for a malformed escape.
    static bool UnescapeWord(std::string_view word, std::string& out);
    // "+H:MM:SS" or "-H:MM:SS".
    static std::string ClockOffset(int64_t seconds);

  private:
    struct Output;
    void Write(const std::string& line);
    void Flush();
    void FlushTicks();
    void Check(Output& output);

    struct Output {
        std::filesystem::path path;
        std::ofstream stream;
    };

    Log& log;
    std::vector<Output> outputs;
    std::string ticks; // the tick line being gathered
    int ticksOnLine = 0;
    int screenWidth = 0;
    int screenHeight = 0;
    SimulatedClock* clock = nullptr;
    std::function<DateTime()> realNow;
    SampledReachability* reachability = nullptr;
    std::chrono::steady_clock::duration sampleEvery{};
    std::chrono::steady_clock::time_point nextSample;
};

} // namespace platform
