#include "run/SpawnEnvironment.h"

#include "run/Environment.h"

#include "platform/engine/Engine.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Node.h"
#include "platform/scene/TypeRegistry.h"

#include <algorithm>
#include <string>

namespace velmora {

namespace {
const platform::Registration<SpawnEnvironment> registration{
    "SpawnEnvironment", [](auto& t) {
        t.Field("layers", &SpawnEnvironment::layers);
        t.Field("largeOffset", &SpawnEnvironment::largeOffset);
        t.Op("SpawnObjects", &SpawnEnvironment::SpawnObjects);
    }};
} // namespace

void SpawnEnvironment::OnStart() {
    environments = GetEngine().resources.LoadAll("Game/Prefab/Environment");
    props.assign(layers.size(), std::vector<platform::Node*>(environments.size(), nullptr));
    // Copies of an inactive template are created inactive, so no copy runs a hook before it is spawned.
    for (platform::Node* environment : environments) {
        environment->SetActive(false);
    }
    InitializeObjects();
}

void SpawnEnvironment::InitializeObjects() {
    for (size_t layer = 0; layer < layers.size(); ++layer) {
        if (layers[layer] == nullptr) {
            GetEngine().log.Error("SpawnEnvironment on " + GetNode().Path() + ": layer " +
                                  std::to_string(layer) + " has no node");
            continue;
        }
        for (size_t i = 0; i < environments.size(); ++i) {
            platform::Node& copy = platform::Instantiate(*environments[i], *layers[layer]);
            if (const auto* environment = copy.Get<Environment>();
                environment != nullptr && environment->large) {
                copy.localPosition.y += largeOffset; // before its first activation fixes its path
            }
            props[layer][i] = &copy;
        }
        StartRoutine(Spawn(static_cast<int>(layer)));
    }
}

void SpawnEnvironment::SpawnObjects(int layer) {
    if (layer < 0 || static_cast<size_t>(layer) >= props.size()) {
        GetEngine().log.Error("SpawnEnvironment on " + GetNode().Path() + ": no layer " +
                              std::to_string(layer));
        return;
    }
    StartRoutine(Spawn(layer));
}

platform::Routine SpawnEnvironment::Spawn(int layer) {
    co_await platform::Seconds(GetEngine().random.Range(0.0f, 0.5f));
    const std::vector<platform::Node*>& copies = props[static_cast<size_t>(layer)];
    auto isFree = [](const platform::Node* copy) { return copy != nullptr && !copy->ActiveSelf(); };
    // Drawing until a free copy turns up would never end when every copy of the layer is on the road.
    if (std::none_of(copies.begin(), copies.end(), isFree)) {
        co_return;
    }
    auto& random = GetEngine().random;
    while (true) {
        platform::Node* copy = copies[static_cast<size_t>(random.Range(0, static_cast<int>(copies.size())))];
        if (isFree(copy)) {
            copy->SetActive(true);
            co_return;
        }
    }
}

} // namespace velmora
