#pragma once

#include "platform/scene/Component.h"
#include "platform/ui/Binding.h"

#include <vector>

namespace velmora {

// Lets a control inside a template call operations outside it: the scene adds a Relay to the template's
// top node with the calls filled in, and the control binds to the relay's Invoke.
class Relay : public platform::Component {
  public:
    std::vector<platform::Binding> calls;

    void Invoke();
};

} // namespace velmora
