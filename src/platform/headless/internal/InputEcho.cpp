/*
 * Logs the input of each tick, touches first, then the back key, then typed text, and only reads
 * the engine's Input, so other readers still see all of it.
 */
#include "platform/headless/internal/InputEcho.h"

#include "platform/engine/Engine.h"
#include "platform/headless/internal/ScriptRunner.h"
#include "platform/scene/TypeRegistry.h"

namespace platform::headless {

namespace {
// Constructing this static object registers the type at program start, and Op ties the name
// "Entered" to the method.
const Registration<InputEcho> registration{"InputEcho",
                                           [](auto& t) { t.Op("Entered", &InputEcho::Entered); }};

const char* PhaseName(TouchPhase phase) {
    switch (phase) {
    case TouchPhase::Began:
        return "began";
    case TouchPhase::Moved:
        return "moved";
    case TouchPhase::Stationary:
        return "stationary";
    case TouchPhase::Ended:
        return "ended";
    case TouchPhase::Cancelled:
        return "cancelled";
    }
    return "?";
}
} // namespace

void InputEcho::OnFrame(float /*dt*/) {
    Engine& engine = GetEngine();
    const Input& input = engine.input;
    // Emulated touches are logged like real ones.
    for (const Touch& touch : input.touches) {
        engine.log.Info(std::string("touch ") + PhaseName(touch.phase) + " " +
                        ScriptRunner::FormatNumber(touch.position.x) + "," +
                        ScriptRunner::FormatNumber(touch.position.y));
    }
    if (input.backKeyDown) {
        engine.log.Info("back key");
    }
    if (!input.textTyped.empty()) {
        engine.log.Info("typed " + ScriptRunner::Escape(input.textTyped));
    }
}

// Unlike typed text in OnFrame, an empty string still logs a line here.
void InputEcho::Entered(std::string text) {
    GetEngine().log.Info("entered " + ScriptRunner::Escape(text));
}

} // namespace platform::headless
