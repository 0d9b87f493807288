#pragma once

#include "config/Data.h"

#include "platform/scene/Component.h"

namespace platform {
class Node;
class Rect;
} // namespace platform

namespace velmora {

// The list of achievement badges, three to a row. `list` is the container of the items; its first child
// is the item template, copied once per further achievement on the first LoadAchievementsMenu. Item i is
// the container's child i; its first child shows the rank's frame and that child's first child the badge.
// A list missing one of these parts logs which and stays off. A ListPager on the same node, optional, shows
// the list a page at a time.
class AchievementsMenu : public platform::Component {
  public:
    platform::Node* list = nullptr;
    bool stopCopying = false; // the items have been made

    // Builds the items (first call) and refreshes their badges; bound to the control opening the list.
    void LoadAchievementsMenu();
    // The stored progress has reached the target.
    static bool IsCompleted(const Achievement& achievement);
    // Every rank frame and badge, on the item template.
    void
    SpritesShown(const std::function<void(const platform::Node&, const std::string&)>& show) const override;

  protected:
    void OnCreate() override;
    void OnStart() override;

  private:
    platform::Rect* rect = nullptr; // on `list`
};

} // namespace velmora
