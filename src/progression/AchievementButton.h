#pragma once

#include "platform/scene/Component.h"

namespace platform {
class Image;
class Node;
class Text;
} // namespace platform

namespace velmora {

// One badge of the achievements list; its sibling index in the list is the achievement's index.
// `window` is the detail panel, with children "Badge" (image whose first child is an image), "Score"
// and "Description" (texts), and optionally "Name" (text) and "Progress/Fill" (a bar scaled to the share
// of the target reached). An item whose panel misses a required part logs which and stays off: its
// control then fills nothing.
class AchievementButton : public platform::Component {
  public:
    platform::Node* window = nullptr;

    // Fills the detail panel for this item's achievement; bound to the item's control.
    void LoadAchievementPanel();
    // Every badge, on the window's.
    void
    SpritesShown(const std::function<void(const platform::Node&, const std::string&)>& show) const override;

  protected:
    // The list makes its items and may fill the panel for one in the same frame: the parts are taken
    // at creation, not at the first activation.
    void OnCreate() override;

  private:
    platform::Image* badge = nullptr;
    platform::Image* badgeImage = nullptr;
    platform::Text* score = nullptr;
    platform::Text* description = nullptr;
    platform::Text* name = nullptr;     // optional
    platform::Node* progress = nullptr; // optional: "Progress/Fill"
};

} // namespace velmora
