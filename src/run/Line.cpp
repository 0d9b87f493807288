#include "run/Line.h"

#include "run/PlayerController.h"

#include "platform/scene/Node.h"
#include "platform/scene/TypeRegistry.h"

#include <algorithm>

namespace velmora {

namespace {
const platform::Registration<Line> registration{"Line"};
}

void Line::OnStart() {
    first = true;
    journey = 0.0f;
    startPos = {GetNode().localPosition.x, GetNode().localPosition.y};
    endPos = {-startPos.x, startPos.y - 125.36f};
}

void Line::OnPhysicsStep(float dt) {
    platform::Node& node = GetNode();
    if (first && node.WorldPosition().x <= 0.21f) {
        if (platform::Node* second = node.Parent() != nullptr ? node.Parent()->Child(1) : nullptr) {
            second->SetActive(true);
        }
        first = false;
    }
    if (journey < 1.0f) {
        journey += dt * PlayerController::staticSpeed * 0.065f;
        float t = std::min(journey, 1.0f);
        node.localPosition.x = platform::Lerp(startPos.x, endPos.x, t);
        node.localPosition.y = platform::Lerp(startPos.y, endPos.y, t);
    } else {
        journey = 0.0f;
    }
}

} // namespace velmora
