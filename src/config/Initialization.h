#pragma once

#include "config/Data.h"

#include "platform/scene/Component.h"

#include <memory>

namespace velmora {

// Loads the configuration and samples reachability at each scene load (on creation).
class Initialization : public platform::Component {
  public:
    // The configuration loaded from resource "Data/Data"; null when none is stored there.
    static inline std::shared_ptr<const Data> data;
    // Reachability as the platform reported it at the last scene load.
    static inline bool isConnected = false;
};

} // namespace velmora
