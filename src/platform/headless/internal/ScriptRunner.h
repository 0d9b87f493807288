#pragma once

#include "platform/engine/Engine.h"
#include "platform/headless/internal/ScriptCommand.h"
#include "platform/headless/internal/ScriptHooks.h"
#include "platform/sdl/WindowInput.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::headless {

// Plays script commands against a running engine, feeding the input of each tick the way the desktop
// backend would (a screen of Settings' size, 1280 x 720 pixels by default, y up, one finger). Commands that
// feed input run the ticks they need (touch, key and type one tick; press two; swipe three; wait as many as
// its time takes); the others take no game time. Output lines (find, prefs) go to the writer, in order with
// the log.
class ScriptRunner {
  public:
    using Writer = std::function<void(std::string_view line)>;

    struct Settings {
        int fps = 60;
        std::filesystem::path screenshots; // empty: `screenshot` fails
        int screenWidth = 1280;            // pixels
        int screenHeight = 720;
        SafeArea safeArea;
    };

    ScriptRunner(Engine& engine, const ScriptHooks& hooks, Settings settings, Writer out);

    // Runs the commands in order. Stops after `quit`, or when the game quits by itself (which fails when
    // commands remain). False when a command failed; Error() then says "line N: command: why".
    bool Run(const std::vector<ScriptCommand>& commands);
    const std::string& Error() const { return error; }

    // Runs one command; false with the reason in `why`.
    bool Execute(const ScriptCommand& command, std::string& why);

    // Runs one tick with whatever input is set in engine.input, and what the window's input path holds
    // for it (`mouse`, `keydown`, `text`); nothing once the game quit. The frame time is 1/fps unless given.
    void Tick(std::optional<float> seconds = std::nullopt);
    // Runs ticks until `seconds` of game time have passed (rounded up to whole ticks) or the game quits.
    void RunFor(double seconds);
    float FrameTime() const { return frameTime; }

    // The line `find` prints: "path<TAB>active=0|1<TAB>pos=X,Y<TAB>scale=X,Y[<TAB>text=...]", with the
    // node's local position and scale, active meaning active in the hierarchy.
    std::string Describe(const Node& node) const;
    // Numbers of `find` output: fixed, three decimals, no negative zero ("-1.500", "0.000").
    static std::string FormatNumber(float value);
    // Text made printable on one line: backslash, tab, newline and carriage return as \\, \t, \n, \r.
    static std::string Escape(std::string_view text);

  private:
    bool Press(const ScriptCommand& command, std::string& why);
    bool Prefs(std::string& why);
    bool Screenshot(const ScriptCommand& command, std::string& why);
    void Touch(TouchPhase phase, Vec2 position);

    Engine& engine;
    const ScriptHooks& hooks;
    Settings settings;
    Writer out;
    float frameTime;
    std::string error;
    WindowInput window; // a replayed window session's input goes through the window's own path
};

} // namespace platform::headless
