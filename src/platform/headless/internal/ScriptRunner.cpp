/*
 * Plays parsed script commands against an engine in order, stopping at the first failure or once
 * the game has quit. Input commands fill either engine.input directly or the window's input path,
 * and a tick brings the two together just before the engine runs. What the engine does not offer
 * itself comes through optional hooks: a command that needs an unset one fails with a reason,
 * while an unset menu or node text hook is simply passed over. Reasons travel up through `why`,
 * and Run puts the script line and command name in front.
 */
#include "platform/headless/internal/ScriptRunner.h"

#include "platform/engine/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <system_error>

namespace platform::headless {

namespace {

using Kind = ScriptCommand::Kind;

// Appends rather than writing "\"" + text: g++ 12 at -O3 warns falsely (-Wrestrict) on that form.
std::string Quoted(std::string_view text) {
    std::string out(1, '"');
    out += text;
    out += '"';
    return out;
}

// Returns false so that a caller can set the reason and fail in one statement. `what` brings its
// own verb: "screenshots are" becomes "screenshots are not available".
bool Unavailable(const char* what, std::string& why) {
    why = std::string(what) + " not available";
    return false;
}

// Stored floats print exactly as stored: the shortest text that reads back to the same value.
std::string ShortestFloat(float value) {
    return NumberText::Shortest(value);
}

} // namespace

// The engine and the hooks are kept by reference, so both must outlive the runner. The frame time
// reads this->settings because the parameter has been moved from by then, which relies on
// `settings` being declared before `frameTime`. An fps of 0 or less counts as 1 here, which avoids
// a division by zero.
ScriptRunner::ScriptRunner(Engine& engine, const ScriptHooks& hooks, Settings settings, Writer out)
    : engine(engine), hooks(hooks), settings(std::move(settings)), out(std::move(out)),
      frameTime(1.0f / static_cast<float>(std::max(1, this->settings.fps))) {}

bool ScriptRunner::Run(const std::vector<ScriptCommand>& commands) {
    error.clear();
    for (size_t i = 0; i < commands.size(); ++i) {
        const ScriptCommand& command = commands[i];
        std::string why;
        if (!Execute(command, why)) {
            error = "line " + std::to_string(command.line) + ": " + std::string(command.Name()) + ": " + why;
            return false;
        }
        // Checked after Execute has succeeded, so a command that fails while the game quits still
        // reports its own reason. If the game quits during the second of three commands, the run
        // fails with that command's line; during the third, it succeeds. After `quit`, remaining
        // commands are dropped without an error.
        if (engine.QuitRequested()) {
            if (command.kind != Kind::Quit && i + 1 < commands.size()) {
                error = "line " + std::to_string(command.line) + ": " + std::string(command.Name()) +
                        ": the game quit; the rest of the script did not run";
                return false;
            }
            return true;
        }
    }
    return true;
}

void ScriptRunner::Tick(std::optional<float> seconds) {
    Input& input = engine.input;
    if (!engine.QuitRequested()) {
        // Written again on each tick because a Screen command may change the size between ticks,
        // and set before Fill so that the window path works with the current values.
        input.screenWidth = settings.screenWidth;
        input.screenHeight = settings.screenHeight;
        input.safeArea = settings.safeArea;
        window.Fill(input, hooks.menuOpen && hooks.menuOpen());
        engine.Tick(seconds.value_or(frameTime));
    }
    input.EndTick();
}

void ScriptRunner::RunFor(double seconds) {
    // The tolerance keeps 0.1 s at 60 ticks a second at 6 ticks despite 0.1 * 60 reading 6.000000000000001.
    auto ticks = static_cast<long long>(std::ceil(seconds * settings.fps - 1e-6));
    // A wait of 0.11 s at 60 ticks a second is 6.6 and runs 7 ticks; a wait of 0 runs none. The
    // quit check comes before each tick, so a game that quits midway ends the wait early.
    for (long long i = 0; i < ticks && !engine.QuitRequested(); ++i) {
        Tick();
    }
}

// Each phase is queued and then ticked at once, so a Began and the Ended that follows it reach the
// game in separate ticks.
void ScriptRunner::Touch(TouchPhase phase, Vec2 position) {
    if (phase == TouchPhase::Began) {
        engine.input.padPresses = false; // a finger presses now, as the window's mouse does
    }
    engine.input.touches.push_back({0, phase, position});
    Tick();
}

bool ScriptRunner::Execute(const ScriptCommand& command, std::string& why) {
    switch (command.kind) {
    case Kind::Wait:
        RunFor(command.seconds);
        return true;
    case Kind::Swipe: {
        const Vec2 centre{static_cast<float>(settings.screenWidth) / 2.0f,
                          static_cast<float>(settings.screenHeight) / 2.0f};
        // Without a length the swipe covers a tenth of the screen height. At 1280 x 720 that is 72
        // pixels, so an upward swipe runs from (640, 360) to (640, 432).
        const float length = command.pixels.value_or(static_cast<float>(settings.screenHeight) / 10.0f);
        Vec2 direction;
        switch (command.direction) {
        case ScriptCommand::Direction::Up:
            direction = {0.0f, 1.0f};
            break;
        case ScriptCommand::Direction::Down:
            direction = {0.0f, -1.0f};
            break;
        case ScriptCommand::Direction::Left:
            direction = {-1.0f, 0.0f};
            break;
        case ScriptCommand::Direction::Right:
            direction = {1.0f, 0.0f};
            break;
        }
        const Vec2 end = centre + direction * length;
        Touch(TouchPhase::Began, centre);
        Touch(TouchPhase::Moved, end);
        Touch(TouchPhase::Ended, end);
        return true;
    }
    case Kind::Touch:
        Touch(command.phase, command.position);
        return true;
    case Kind::Press:
        return Press(command, why);
    case Kind::Key:
        // The looked-up key is dereferenced at once, so the command must already hold a name that
        // KeyFromName knows.
        window.KeyDown(*WindowInput::KeyFromName(command.text)); // the window's own path for keys
        Tick();
        return true;
    case Kind::Pad:
        // The controller's own path in the window: a button, or the left stick out to its end and back.
        if (command.action == "stick") {
            // Left and right choose the X axis, the other names Y. "up" is -1 on the stick, the
            // reverse of a swipe, where up is positive y. The return to 0 is sent before the
            // single tick below.
            const bool across = command.text == "left" || command.text == "right";
            const float value = command.text == "left" || command.text == "up" ? -1.0f : 1.0f;
            window.PadStick(0, across ? PadAxis::X : PadAxis::Y, value);
            window.PadStick(0, across ? PadAxis::X : PadAxis::Y, 0.0f);
        } else {
            window.PadDown(*WindowInput::PadButtonFromName(command.text));
        }
        Tick();
        return true;
    case Kind::Type:
        if (!hooks.textFieldFocused) {
            return Unavailable("text fields are", why);
        }
        if (!hooks.textFieldFocused()) {
            why = "no text field has the focus";
            return false;
        }
        // Replaces the typed text directly and ticks straight away, unlike the Text command, which
        // hands its text to the window and leaves it for a later tick.
        engine.input.textTyped = command.text;
        Tick();
        return true;
    case Kind::Network:
        if (!hooks.setOnline) {
            return Unavailable("the reachability service is", why);
        }
        hooks.setOnline(command.on);
        return true;
    case Kind::Ads:
        if (!hooks.setAdsReady) {
            return Unavailable("the ad networks are", why);
        }
        hooks.setAdsReady(command.on);
        return true;
    case Kind::Ad:
        if (!hooks.setAdOutcome) {
            return Unavailable("the ad networks are", why);
        }
        hooks.setAdOutcome(command.text);
        return true;
    case Kind::Clock:
        if (!hooks.moveClock) {
            return Unavailable("the local clock is", why);
        }
        hooks.moveClock(command.clockSeconds);
        return true;
    case Kind::Launch:
    case Kind::Store:
        return true; // applied before the first scene loaded
    case Kind::Tick:
        for (float seconds : command.frameTimes) {
            // Frame times left over after a quit are dropped and the command still succeeds; Run
            // then decides whether the quit is an error.
            if (engine.QuitRequested()) {
                break;
            }
            Tick(seconds);
        }
        return true;
    case Kind::Mouse:
        // No tick runs here: the window holds the events until the next one, so a down and an up
        // with no tick between them are handed over by the same Fill. Any action other than the
        // three named cancels.
        if (command.action == "down") {
            window.MouseDown(command.position);
        } else if (command.action == "move") {
            window.MouseMove(command.position);
        } else if (command.action == "up") {
            window.MouseUp(command.position);
        } else {
            window.MouseCancel();
        }
        return true;
    case Kind::KeyDown:
        window.KeyDown(*WindowInput::KeyFromName(command.action));
        return true;
    case Kind::Text:
        window.Text(command.text);
        return true;
    case Kind::Screen:
        // Only the settings change now. The engine sees the new size at its next tick, while a
        // following swipe already takes its centre and default length from it.
        settings.screenWidth = command.width;
        settings.screenHeight = command.height;
        return true;
    case Kind::Screenshot:
        return Screenshot(command, why);
    case Kind::Prefs:
        return Prefs(why);
    case Kind::Find: {
        Node* node = engine.Root().Find(command.text);
        // A path that leads to the root itself counts as not found, as it does in Press.
        if (node == nullptr || node == &engine.Root()) {
            why = "no node at " + Quoted(command.text);
            return false;
        }
        out(Describe(*node));
        return true;
    }
    case Kind::Quit:
        engine.Quit();
        return true;
    }
    return true;
}

// Turns a node path into a touch: the node must exist and be active, and the hook then supplies
// the pixel to press. Began and Ended go to that same point, one tick each. No input is fed if a
// check fails.
bool ScriptRunner::Press(const ScriptCommand& command, std::string& why) {
    Node* node = engine.Root().Find(command.text);
    if (node == nullptr || node == &engine.Root()) {
        why = "no node at " + Quoted(command.text);
        return false;
    }
    if (!node->ActiveInHierarchy()) {
        why = Quoted(command.text) + " is not active";
        return false;
    }
    if (!hooks.pressPoint) {
        return Unavailable("UI controls are", why);
    }
    Vec2 pixels;
    std::string reason;
    if (!hooks.pressPoint(*node, pixels, reason)) {
        why = "no control to press at " + Quoted(command.text) + (reason.empty() ? "" : ": " + reason);
        return false;
    }
    Touch(TouchPhase::Began, pixels);
    Touch(TouchPhase::Ended, pixels);
    return true;
}

bool ScriptRunner::Prefs(std::string& why) {
    if (!hooks.listPrefs) {
        return Unavailable("the preference store is", why);
    }
    auto entries = hooks.listPrefs();
    // Sorting by key makes the output independent of the order in which the hook lists the
    // entries.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [key, value] : entries) {
        // Keys and string values are escaped so that a tab or newline inside them cannot pass for
        // a column or line break. A key "a" holding 5 prints as a, int and 5 with tabs between.
        std::string line = Escape(key) + "\t";
        if (const int* i = std::get_if<int>(&value)) {
            line += "int\t" + std::to_string(*i);
        } else if (const float* f = std::get_if<float>(&value)) {
            line += "float\t" + ShortestFloat(*f);
        } else {
            line += "string\t" + Escape(std::get<std::string>(value));
        }
        out(line);
    }
    return true;
}

bool ScriptRunner::Screenshot(const ScriptCommand& command, std::string& why) {
    if (!hooks.screenshot) {
        return Unavailable("screenshots are", why);
    }
    if (settings.screenshots.empty()) {
        why = "no --screenshots folder was given";
        return false;
    }
    std::error_code ec;
    // The error_code form reports failure through `ec` instead of throwing, and a folder that
    // already exists is not an error.
    std::filesystem::create_directories(settings.screenshots, ec);
    if (ec) {
        why = "cannot create " + Quoted(settings.screenshots.string()) + ": " + ec.message();
        return false;
    }
    // The hook returns an empty string on success and the reason otherwise.
    std::string failure = hooks.screenshot(settings.screenshots / (command.text + ".png"));
    if (!failure.empty()) {
        why = failure;
        return false;
    }
    return true;
}

std::string ScriptRunner::Describe(const Node& node) const {
    std::string line = node.Path();
    line += node.ActiveInHierarchy() ? "\tactive=1" : "\tactive=0";
    line += "\tpos=" + FormatNumber(node.localPosition.x) + "," + FormatNumber(node.localPosition.y);
    line += "\tscale=" + FormatNumber(node.localScale.x) + "," + FormatNumber(node.localScale.y);
    if (hooks.nodeText) {
        // The text column appears only if the hook returns a value; an empty string still prints
        // "text=".
        if (std::optional<std::string> text = hooks.nodeText(node)) {
            line += "\ttext=" + Escape(*text);
        }
    }
    return line;
}

std::string ScriptRunner::FormatNumber(float value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.3f", static_cast<double>(value));
    std::string text = buffer;
    // Compared after rounding, so small negatives are caught as well as negative zero: -0.0004
    // prints as "0.000", while -0.0006 stays "-0.001".
    if (text == "-0.000") {
        text = "0.000";
    }
    return text;
}

std::string ScriptRunner::Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        // The backslash is doubled so that the result stays unambiguous: a real tab becomes \t,
        // while a backslash followed by the letter t becomes \\t.
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace platform::headless
