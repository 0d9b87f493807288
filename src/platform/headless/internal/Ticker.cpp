/*
 * Registers a component whose coroutine, started on enable, waits, logs a numbered line with a
 * random draw and may ask the engine to quit.
 */
#include "platform/headless/internal/Ticker.h"

#include "platform/engine/Engine.h"
#include "platform/scene/TypeRegistry.h"

namespace platform::headless {

namespace {
const Registration<Ticker> registration{"Ticker", [](auto& t) {
                                            t.Field("label", &Ticker::label);
                                            t.Field("interval", &Ticker::interval);
                                            t.Field("range", &Ticker::range);
                                            t.Field("errorEvery", &Ticker::errorEvery);
                                            t.Field("quitAfter", &Ticker::quitAfter);
                                        }};
} // namespace

// `count` is not reset here, so numbering carries on after the component is enabled again.
void Ticker::OnEnable() {
    StartRoutine(Run());
}

void Ticker::OnStart() {
    GetEngine().log.Info(label + " start");
}

void Ticker::OnQuit() {
    GetEngine().log.Info(label + " quit");
}

Routine Ticker::Run() {
    while (true) {
        // The wait comes first, so the first line appears one interval after the routine starts.
        co_await Seconds(interval);
        Engine& engine = GetEngine();
        ++count;
        std::string line =
            label + " tick " + std::to_string(count) + " " + std::to_string(engine.random.Range(0, range));
        if (errorEvery > 0 && count % errorEvery == 0) {
            engine.log.Error(line);
        } else {
            engine.log.Info(line);
        }
        if (quitAfter > 0 && count >= quitAfter) {
            engine.Quit();
        }
    }
}

} // namespace platform::headless
