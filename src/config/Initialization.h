#pragma once

#include "config/Data.h"

#include "platform/scene/Component.h"

#include <memory>

namespace velmora {

// Sets the configuration and samples reachability at each scene load (on creation); the file is read once
// per engine, since the asset does not change while the game runs. A configuration
// that is missing or malformed stops the start: the error naming the field goes to the log and the
// application quits with exit status 2.
class Initialization : public platform::Component {
  public:
    // Puts the class-level (static) state back as at launch (the registration's reset).
    static void ResetClassState();

    // The resource path of the configuration asset.
    static constexpr const char* kDataPath = "Data/Data";

    // The configuration loaded from resource "Data/Data"; null when none could be loaded.
    static inline std::shared_ptr<const Data> data;
    // Reachability as the platform reported it at the last scene load.
    static inline bool isConnected = false;

    // The configuration, or a fresh one (every switch off, no clips) while none is loaded, so that code
    // running between a failed load and the quit reads safe values.
    static const Data& Config();

  protected:
    void OnCreate() override;
};

} // namespace velmora
