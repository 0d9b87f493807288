#include "run/Line.h"

#include "run/PlayerController.h"

#include "platform/engine/Engine.h"
#include "platform/scene/Node.h"
#include "platform/scene/TypeRegistry.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {
const platform::Registration<Line> registration{"Line", [](auto& t) { t.Reset(&Line::ResetClassState); }};
}

namespace {
constexpr float kSwitchX = 0.21f; // world x where the first of a pair switches the second on
} // namespace

void Line::ResetClassState() {
    first = false;
}

void Line::OnCreate() {
    platform::Node& node = GetNode();
    journey = 0.0f;
    startPos = {node.localPosition.x, node.localPosition.y};
    endPos = {-startPos.x, startPos.y - 125.36f};
    platform::Node* parent = node.Parent();
    platform::Node* second = parent != nullptr && parent->Child(0) == &node ? parent->Child(1) : nullptr;
    if (second == nullptr || second->ActiveSelf() || second->Get<Line>() == nullptr ||
        startPos.x == endPos.x) {
        return;
    }
    // The first of a pair: a head start to where it switches the second on, in whole steps at the road
    // speed of now (10, a typical base speed, while the road stands), as if it had driven there.
    const float scale = parent->WorldScale().x;
    const float localX = scale != 0.0f ? (kSwitchX - parent->WorldPosition().x) / scale : startPos.x;
    const float speed = PlayerController::staticSpeed > 0.0f ? PlayerController::staticSpeed : 10.0f;
    const float step = GetEngine().FixedStep() * speed * 0.065f;
    const float wanted = std::clamp((startPos.x - localX) / (startPos.x - endPos.x), 0.0f, 0.999f);
    journey = std::min(std::ceil(wanted / step) * step, 0.999f);
    node.localPosition.x = platform::Lerp(startPos.x, endPos.x, journey);
    node.localPosition.y = platform::Lerp(startPos.y, endPos.y, journey);
}

void Line::OnStart() {
    first = true;
}

void Line::OnPhysicsStep(float dt) {
    platform::Node& node = GetNode();
    if (first && node.WorldPosition().x <= kSwitchX) {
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
