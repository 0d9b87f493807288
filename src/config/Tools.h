#pragma once

#include "platform/scene/Component.h"

#include <string>
#include <vector>

namespace velmora {

// The shared toolbox: the gated log, restart, quit, cache clean-up and the run counters.
class Tools : public platform::Component {
  public:
    static inline Tools* tools = nullptr;
    static inline bool challengeMode = false;
    static inline int challengeNumber = -1;
    static inline std::vector<int> achievementScore;
    static inline int challengeScore = 0;
    static inline bool completed = false;

    // Writes the message to the log at information level when the configuration's showLogs is on.
    static void DisplayLog(const std::string& message);
};

} // namespace velmora
