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
    const std::filesystem::path file = engine.resources.FileOf(kDataPath);
    DataProblem problem;
    if (LoadDataFile(engine.resources.Root(), file, *loaded, problem)) {
        data = std::move(loaded);
    } else {
        // Reported like any fault in a data file: on stderr, and the game exits with status 2.
        data.reset();
        engine.ReportDataError(platform::DataError(file.string(), problem.pointer, problem.message));
    }
    isConnected = engine.services.reachability != nullptr && engine.services.reachability->IsReachable();
}

} // namespace velmora
