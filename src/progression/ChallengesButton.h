#pragma once

#include "platform/scene/Component.h"

namespace platform {
class Node;
}

namespace velmora {

// One item of the challenges list; its sibling index in the list is the challenge's index. `window` is
// the detail panel, with children "State" and "Image" (images), "Name" and "Description" (texts).
class ChallengesButton : public platform::Component {
  public:
    platform::Node* window = nullptr;

    // Selects this item's challenge; bound to the item's controls (before Reward or the panel).
    void Down();
    // Fills the detail panel for this item's challenge.
    void LoadChallengePanel();
    // Every challenge's picture and both states, on the window.
    void
    SpritesShown(const std::function<void(const platform::Node&, const std::string&)>& show) const override;
};

} // namespace velmora
