#include "config/Initialization.h"

#include "config/DataLoader.h"

#include "platform/engine/Engine.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/Reachability.h"

#include <string>

namespace velmora {

namespace {
const platform::Registration<Initialization> registration{"Initialization"};
} // namespace

const Data& Initialization::Config() {
    static const Data empty;
    return data ? *data : empty;
}

void Initialization::OnCreate() {
    platform::Engine& engine = GetEngine();
    auto loaded = std::make_shared<Data>();
    std::string error;
    if (LoadDataFile(engine.resources.FileOf(kDataPath), *loaded, error)) {
        data = std::move(loaded);
    } else {
        data.reset();
        engine.log.Error("<b>(Initialization)</b> The game cannot start: " + error);
        engine.Quit(2);
    }
    isConnected = engine.services.reachability != nullptr && engine.services.reachability->IsReachable();
}

} // namespace velmora
