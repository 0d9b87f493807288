#pragma once

#include "platform/scene/Component.h"

namespace platform {
class Node;
}

namespace velmora {

// The list of achievement badges, three to a row. `list` is the container of the items; its first child
// is the item template, copied once per further achievement on the first LoadAchievementsMenu.
class AchievementsMenu : public platform::Component {
  public:
    platform::Node* list = nullptr;
    bool stopCopying = false; // the items have been made

    // Builds the items (first call) and refreshes their badges; bound to the control opening the list.
    void LoadAchievementsMenu();

  protected:
    void OnStart() override;
};

} // namespace velmora
