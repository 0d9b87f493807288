#pragma once

#include <string>

namespace velmora {

// Writes the message to the engine's log at information level when the configuration's showLogs is on
// (the game's gated log; every folder of the game may use it, so it lives with the configuration).
void DisplayLog(const std::string& message);

} // namespace velmora
