#pragma once

#include "menus/ScreenChanger.h"

#include "platform/scene/Component.h"

namespace velmora {

// The daily gift panel. Only the operation the start screen calls is here yet: with no gift to give it
// plays the opening transition at once.
class DailyGift : public platform::Component {
  public:
    // Opens the daily gift when one is due, otherwise plays the opening transition.
    void CheckDailyGift() { ScreenChanger::ToStartAnim(); }
};

} // namespace velmora
