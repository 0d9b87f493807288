/*
 * Passes a message to the current engine's log, dropping it if none is current or showLogs is off.
 */
#include "config/DisplayLog.h"

#include "config/Initialization.h"

#include "platform/engine/Engine.h"

namespace velmora {

void DisplayLog(const std::string& message) {
    platform::Engine* engine = platform::Engine::Current();
    if (engine != nullptr && Initialization::Config().settings.showLogs) {
        engine->log.Info(message);
    }
}

} // namespace velmora
