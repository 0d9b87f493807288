/*
 * Each activation sets a new path in OnEnable, and OnPhysicsStep follows it until the streak
 * switches itself off.
 */
#include "run/Wind.h"

#include "run/PlayerController.h"

#include "platform/engine/Engine.h"
#include "platform/scene/Node.h"
#include "platform/scene/TypeRegistry.h"

#include <algorithm>

namespace velmora {

namespace {
const platform::Registration<Wind> registration{"Wind"};
}

void Wind::OnEnable() {
    journey = 0.0f;
    startPos = {GetNode().localPosition.x, GetEngine().random.Range(-100.0f, 100.0f)};
    endPos = {-startPos.x, startPos.y - 82.0f};
}

void Wind::OnPhysicsStep(float dt) {
    platform::Node& node = GetNode();
    if (journey < 1.0f) {
        journey += dt * PlayerController::staticSpeed * 0.2f;
        // A last step from 0.98 to 1.03 still ends exactly on endPos.
        float t = std::min(journey, 1.0f);
        node.localPosition.x = platform::Lerp(startPos.x, endPos.x, t);
        node.localPosition.y = platform::Lerp(startPos.y, endPos.y, t);
    } else {
        // x goes back before the switch-off because OnEnable takes the next start from it; left at
        // -x, the streak would run the other way.
        node.localPosition.x = startPos.x;
        node.localPosition.y = startPos.y;
        node.SetActive(false);
        journey = 0.0f;
    }
}

} // namespace velmora
