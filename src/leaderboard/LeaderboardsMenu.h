#pragma once

#include "platform/scene/Component.h"

namespace velmora {

// The web leaderboard client. Only the operation the start screen calls is here yet.
class LeaderboardsMenu : public platform::Component {
  public:
    // Registers the player or loads the lists, when online and the leaderboard is switched on.
    void LoadData() {}
};

} // namespace velmora
