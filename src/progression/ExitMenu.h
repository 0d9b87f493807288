#pragma once

#include "platform/scene/Component.h"

namespace velmora {

// The exit dialog, opened by the back key on the main menu. Only its opening operation is here yet.
class ExitMenu : public platform::Component {
  public:
    void OpenMenu();
};

} // namespace velmora
