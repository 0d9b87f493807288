#include "run/SpawnEnvironment.h"

#include "run/Environment.h"
#include "run/PlayerController.h"

#include "platform/engine/Engine.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Node.h"
#include "platform/scene/Parts.h"
#include "platform/scene/TypeRegistry.h"

#include "platform/physics/Collider.h"

#include <algorithm>
#include <numeric>
#include <random>
#include <string>

namespace velmora {

namespace {
const platform::Registration<SpawnEnvironment> registration{
    "SpawnEnvironment", [](auto& t) {
        t.Field("layers", &SpawnEnvironment::layers);
        t.Field("largeOffset", &SpawnEnvironment::largeOffset);
        t.Field("layOutAtLoad", &SpawnEnvironment::layOutAtLoad);
        t.Op("SpawnObjects", &SpawnEnvironment::SpawnObjects);
    }};
} // namespace

namespace {

bool Overlap(const platform::Collider::Box& a, const platform::Collider::Box& b) {
    return a.minX < b.maxX && b.minX < a.maxX && a.minY < b.maxY && b.minY < a.maxY;
}

// How far along its path (0 to 1) a copy starting at `start` has left every hand-over node it starts in:
// where its contact ends and it asks for the next copy. 0 when it starts in none.
float ExitJourney(const platform::Node& copy, platform::Vec2 start, bool large,
                  const std::vector<const platform::Node*>& handOvers) {
    const auto* collider = copy.Get<platform::Collider>();
    if (collider == nullptr) {
        return 0.0f;
    }
    const platform::Vec2 end{-start.x, start.y - (large ? 106.0f : 82.0f)};
    auto inside = [&](float t) {
        const platform::Vec3 at{platform::Lerp(start.x, end.x, t), platform::Lerp(start.y, end.y, t), 0.0f};
        const auto box = collider->BoxAt(at, copy.localScale);
        return std::any_of(handOvers.begin(), handOvers.end(), [&](const platform::Node* h) {
            return Overlap(box, h->Get<platform::Collider>()->BoxAt(h->localPosition, h->localScale));
        });
    };
    if (!inside(0.0f)) {
        return 0.0f;
    }
    constexpr int kSteps = 500;
    for (int i = 1; i <= kSteps; ++i) {
        const float t = static_cast<float>(i) / kSteps;
        if (!inside(t)) {
            return t;
        }
    }
    return 1.0f;
}

} // namespace

void SpawnEnvironment::OnCreate() {
    platform::Parts parts(*this);
    for (size_t layer = 0; layer < layers.size(); ++layer) {
        parts.Field(layers[layer], "layers[" + std::to_string(layer) + "]");
    }
    if (!parts.Found()) {
        return; // logged, and the scenery is off
    }
    if (layOutAtLoad) {
        LayOutScenery();
    }
}

void SpawnEnvironment::LayOutScenery() {
    std::vector<platform::Node*> templates = GetEngine().resources.LoadAll("Game/Prefab/Environment");
    for (platform::Node* environment : templates) {
        environment->SetActive(false); // copies start inactive, as the spawner's own
    }
    // The road speed the layout assumes: the road's own, or a typical base speed while it stands.
    const float speed = PlayerController::staticSpeed > 0.0f ? PlayerController::staticSpeed : 10.0f;
    constexpr float kMaxSpawnDelay = 0.5f; // as Spawn waits
    for (size_t layer = 0; layer < layers.size(); ++layer) {
        platform::Node* node = layers[layer];
        if (templates.empty()) {
            continue;
        }
        std::vector<const platform::Node*> handOvers;
        for (size_t i = 0; i < node->ChildCount(); ++i) {
            const platform::Node* child = node->Child(i);
            if (child->name.find("Environment") != std::string::npos &&
                child->Get<platform::Collider>() != nullptr) {
                handOvers.push_back(child);
            }
        }
        std::minstd_rand draw(static_cast<uint32_t>(7919 * (layer + 1)));
        std::vector<size_t> order(templates.size());
        std::iota(order.begin(), order.end(), size_t{0});
        std::shuffle(order.begin(), order.end(), draw);
        std::uniform_real_distribution<float> delay(0.0f, kMaxSpawnDelay);
        float age = 0.0f; // seconds on the road of the copy laid out last
        for (size_t k = 0; k < order.size(); ++k) {
            platform::Node& source = *templates[order[k]];
            const auto* environment = source.Get<Environment>();
            if (environment == nullptr) {
                continue;
            }
            platform::Vec2 start{source.localPosition.x, source.localPosition.y};
            if (environment->large) {
                start.y += largeOffset;
            }
            const float rate = environment->Factor() * speed;
            age += (k > 0 ? delay(draw) : 0.0f) +
                   ExitJourney(source, start, environment->large, handOvers) / rate;
            const float journey = age * rate;
            if (journey >= 1.0f) {
                break; // it would have left the road already, and every older one too
            }
            platform::Node& copy = platform::Instantiate(source, *node);
            copy.localPosition.x = start.x;
            copy.localPosition.y = start.y;
            copy.Get<Environment>()->Place(journey);
            copy.SetActive(true);
        }
    }
}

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
    if (!IsEnabled()) {
        return; // off: a layer is missing
    }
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
        platform::Node* copy = random.Pick(copies);
        if (isFree(copy)) {
            copy->SetActive(true);
            co_return;
        }
    }
}

} // namespace velmora
