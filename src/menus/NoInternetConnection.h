#pragma once

#include "platform/scene/Component.h"

namespace velmora {

// The "no internet connection" panel. Only the call that opens it is here yet.
class NoInternetConnection : public platform::Component {
  public:
    static void ShowPanel();
};

} // namespace velmora
