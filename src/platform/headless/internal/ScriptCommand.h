#pragma once

#include "platform/engine/Input.h"
#include "platform/scene/Types.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::headless {

// One line of a play script, parsed (the format is in README.md, "Scripted play").
struct ScriptCommand {
    enum class Kind {
        Wait,
        Swipe,
        Touch,
        Press,
        Key,
        Type,
        Network,
        Ads,
        Ad,
        Clock,
        Screenshot,
        Prefs,
        Find,
        Quit,
        Launch,
        Store,
        Tick,
        Mouse,
        KeyDown,
        Text,
        Screen,
        Pad
    };
    enum class Direction { Up, Down, Left, Right };

    Kind kind = Kind::Quit;
    int line = 0;                         // 1-based line in the script
    double seconds = 0.0;                 // wait
    Direction direction = Direction::Up;  // swipe
    std::optional<float> pixels;          // swipe length; none: a tenth of the screen height
    TouchPhase phase = TouchPhase::Began; // touch
    Vec2 position;                        // touch, in pixels with y up
    bool on = false;                      // network online, ads ready
    std::string text;                     // press/find: node path; type: text; ad: outcome; screenshot: name;
                                          // key: the name of a window key ("escape", "up");
                                          // pad: a controller's button ("south") or stick direction
    int64_t clockSeconds = 0;             // clock: signed offset
    std::vector<std::string> words;       // launch: the options, unquoted; store: key, type, value
    std::vector<float> frameTimes;        // tick: one tick per value
    std::string action; // mouse: down, move, up, cancel; keydown: the key's name; pad: "stick" for a flick
    int width = 0;      // screen
    int height = 0;

    // The command word as written in scripts ("wait", "swipe", ...).
    std::string_view Name() const {
        static constexpr std::string_view names[] = {
            "wait", "swipe", "touch",      "press", "key",    "type", "network", "ads",
            "ad",   "clock", "screenshot", "prefs", "find",   "quit", "launch",  "store",
            "tick", "mouse", "keydown",    "text",  "screen", "pad"};
        return names[static_cast<int>(kind)];
    }
};

} // namespace platform::headless
