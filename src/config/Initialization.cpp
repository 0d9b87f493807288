#include "config/Initialization.h"

#include "config/DataLoader.h"
#include "config/GameLanguage.h"

#include "platform/engine/Engine.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/Reachability.h"

#include <string>

namespace velmora {

namespace {
const platform::Registration<Initialization> registration{
    "Initialization", [](auto& t) { t.Reset(&Initialization::ResetClassState); }};
} // namespace

void Initialization::ResetClassState() {
    data.reset();
    isConnected = false;
}

const Data& Initialization::Config() {
    static const Data empty;
    return data ? *data : empty;
}

namespace {
// The configuration as read once per engine: the asset does not change while the game runs, so every
// scene load gets the same immutable data (or the same error).
struct LoadedData {
    std::shared_ptr<const Data> data;
    DataProblem problem;
};
} // namespace

void Initialization::OnCreate() {
    platform::Engine& engine = GetEngine();
    const auto loaded = engine.resources.Asset<LoadedData>(kDataPath, [&engine](const std::string& path) {
        auto result = std::make_shared<LoadedData>();
        auto read = std::make_shared<Data>();
        if (LoadDataFile(engine.resources.Root(), engine.resources.FileOf(path), *read, result->problem)) {
            result->data = std::move(read);
        }
        return result;
    });
    if (loaded->data) {
        data = loaded->data;
    } else {
        // Reported like any fault in a data file: on stderr, and the game exits with status 2.
        data.reset();
        engine.ReportDataError(platform::DataError(engine.resources.FileOf(kDataPath).string(),
                                                   loaded->problem.pointer, loaded->problem.message));
    }
    isConnected = engine.services.reachability != nullptr && engine.services.reachability->IsReachable();
    if (data) {
        GameLanguage::Apply(); // the stored choice, or the system's language; a reset forgets the choice
    }
}

} // namespace velmora
