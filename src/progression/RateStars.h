#pragma once

#include "platform/scene/Component.h"

#include <string>

namespace velmora {

// One star button of the rating. Its index is its place among its siblings; it shows starFill when its
// index is at most ExitMenu::stars, otherwise star.
//
// Hooks: OnFrame every tick (follows the rating).
class RateStars : public platform::Component {
  public:
    std::string star;     // sprite of an empty star
    std::string starFill; // sprite of a filled star

    // The star's control: the rating becomes this star's index.
    void Pressed();

  protected:
    void OnFrame(float dt) override;
};

} // namespace velmora
