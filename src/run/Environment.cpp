/*
 * Moves a piece of scenery along a straight path tied to the road speed and asks for a successor
 * when it leaves a matching contact. The path is fixed either by Place, for a copy laid out
 * partway, or by OnStart. OnPhysicsStep then advances journey from 0 to 1 and switches the node
 * off at the end, while OnContactEnd reads the layer number from the parent's name and passes it
 * to SpawnEnvironment.
 */
#include "run/Environment.h"

#include "run/PlayerController.h"
#include "run/SpawnEnvironment.h"

#include "platform/engine/Engine.h"
#include "platform/scene/Node.h"
#include "platform/scene/TypeRegistry.h"

#include <algorithm>
#include <string>

namespace velmora {

namespace {
const platform::Registration<Environment> registration{
    "Environment", [](auto& t) { t.Field("large", &Environment::large); }};

// A single character is read, so layers run from 0 to 9.
constexpr size_t kLayerDigitIndex = 7;
} // namespace

platform::Vec2 Environment::PathPoint(float t) const {
    const platform::Vec2 from{GetNode().localPosition.x, GetNode().localPosition.y};
    // From (10, 50) a small copy heads for (-10, -32) and is at (0, 9) halfway.
    const platform::Vec2 to{-from.x, from.y - (large ? 106.0f : 82.0f)};
    return {platform::Lerp(from.x, to.x, t), platform::Lerp(from.y, to.y, t)};
}

void Environment::Place(float t) {
    startPos = {GetNode().localPosition.x, GetNode().localPosition.y};
    // The end is computed before the node moves, because PathPoint starts from its current
    // position; afterwards the whole path would be shifted.
    endPos = PathPoint(1.0f);
    lowerSpeed = Factor();
    journey = t;
    placed = true;
    const platform::Vec2 at =
        platform::Vec2{platform::Lerp(startPos.x, endPos.x, t), platform::Lerp(startPos.y, endPos.y, t)};
    GetNode().localPosition.x = at.x;
    GetNode().localPosition.y = at.y;
}

void Environment::OnStart() {
    platform::Node* layer = GetNode().Parent();
    platform::Node* root = layer != nullptr ? layer->Parent() : nullptr;
    spawnEnvironment = root != nullptr ? root->Get<SpawnEnvironment>() : nullptr;
    // The spawner lookup above is needed by placed copies too, so the early return comes after it.
    if (placed) {
        return;
    }
    startPos = {GetNode().localPosition.x, GetNode().localPosition.y};
    // These figures repeat those in PathPoint and Factor; changing one set alone would make placed
    // and spawned copies travel differently.
    if (large) {
        endPos = {-startPos.x, startPos.y - 106.0f};
        lowerSpeed = 0.077f;
    } else {
        endPos = {-startPos.x, startPos.y - 82.0f};
        lowerSpeed = 0.1f;
    }
}

void Environment::OnPhysicsStep(float dt) {
    if (journey < 1.0f) {
        // At road speed 10 a small copy gains 1.0 per second and finishes in one second; a large
        // one gains 0.77.
        journey += dt * PlayerController::staticSpeed * lowerSpeed;
        float t = std::min(journey, 1.0f);
        GetNode().localPosition.x = platform::Lerp(startPos.x, endPos.x, t);
        GetNode().localPosition.y = platform::Lerp(startPos.y, endPos.y, t);
    } else {
        // It stays where it ended; its next step after a new spawn puts it back at the start.
        GetNode().SetActive(false);
        journey = 0.0f;
    }
}

void Environment::OnContactEnd(platform::Node& other) {
    if (other.name.find("Environment") == std::string::npos) {
        return;
    }
    platform::Node* layer = GetNode().Parent();
    if (spawnEnvironment == nullptr || layer == nullptr) {
        return;
    }
    const std::string& name = layer->name;
    if (name.size() <= kLayerDigitIndex || name[kLayerDigitIndex] < '0' || name[kLayerDigitIndex] > '9') {
        GetEngine().log.Error("Environment: the layer node \"" + name + "\" has no layer digit at index 7");
        return;
    }
    spawnEnvironment->SpawnObjects(name[kLayerDigitIndex] - '0');
}

} // namespace velmora
