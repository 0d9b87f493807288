#pragma once

#include "platform/scene/Component.h"

namespace platform {
class Node;
}

namespace velmora {

// One badge of the achievements list; its sibling index in the list is the achievement's index.
// `window` is the detail panel, with children "Badge" (image whose first child is an image), "Score"
// and "Description" (texts), and optionally "Name" (text) and "Progress/Fill" (a bar scaled to the share
// of the target reached).
class AchievementButton : public platform::Component {
  public:
    platform::Node* window = nullptr;

    // Fills the detail panel for this item's achievement; bound to the item's control.
    void LoadAchievementPanel();
    // Every badge, on the window's.
    void
    SpritesShown(const std::function<void(const platform::Node&, const std::string&)>& show) const override;
};

} // namespace velmora
