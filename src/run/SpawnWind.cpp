/*
 * Keeps a pool of wind streaks and switches random ones on, wave after wave. OnStart fills the
 * pool and starts StartSpawning, which ends by starting its own successor. A streak can be used
 * again once it is inactive.
 */
#include "run/SpawnWind.h"

#include "platform/engine/Engine.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Node.h"
#include "platform/scene/TypeRegistry.h"

namespace velmora {

namespace {
const platform::Registration<SpawnWind> registration{"SpawnWind"};
}

void SpawnWind::OnStart() {
    winds = GetEngine().resources.LoadAll("Game/Prefab/Winds");
    for (platform::Node* wind : winds) {
        wind->SetActive(false);
        windGameObjects.push_back(&platform::Instantiate(*wind, GetNode()));
    }
    // Without a copy, the draw in StartSpawning would have nothing to pick from.
    if (windGameObjects.empty()) {
        GetEngine().log.Error("SpawnWind: no templates under Game/Prefab/Winds");
        return;
    }
    StartRoutine(StartSpawning());
}

// The sequence starts its successor after its last wait: no recursion, though clang's check cannot tell.
#ifdef __clang__
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Winfinite-recursion"
#endif
platform::Routine SpawnWind::StartSpawning() {
    auto& random = GetEngine().random;
    co_await platform::Seconds(2.0f);
    int amount = random.Range(0, 3);
    for (int i = 0; i < amount; ++i) {
        platform::Node* wind = random.Pick(windGameObjects);
        // The same streak can be drawn twice in a wave, so an amount of 2 may show just one. With
        // these waits a round lasts 2 to 5 s.
        if (!wind->ActiveSelf()) {
            co_await platform::Seconds(random.Range(0.0f, 1.5f));
            wind->SetActive(true);
        }
    }
    StartRoutine(StartSpawning());
}
#ifdef __clang__
#pragma clang diagnostic pop
#endif

} // namespace velmora
