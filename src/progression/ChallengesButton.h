#pragma once

#include "platform/scene/Component.h"

namespace platform {
class Image;
class Node;
class Text;
} // namespace platform

namespace velmora {

// One item of the challenges list; its sibling index in the list is the challenge's index. `window` is
// the detail panel, with children "State" and "Image" (images), "Name" and "Description" (texts); an item
// whose panel misses one logs which and stays off, and its control then fills nothing.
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

  protected:
    // The list makes its items and may fill the panel for one in the same frame: the parts are taken
    // at creation, not at the first activation.
    void OnCreate() override;

  private:
    platform::Image* state = nullptr;
    platform::Image* image = nullptr;
    platform::Text* name = nullptr;
    platform::Text* description = nullptr;
};

} // namespace velmora
