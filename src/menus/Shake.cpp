/*
 * Swings a node from side to side with a fading sine and returns it to where it stood. Play starts
 * the Run routine; its end or a disable leads to Settle.
 */
#include "menus/Shake.h"

#include "platform/engine/Engine.h"
#include "platform/scene/Node.h"
#include "platform/scene/TypeRegistry.h"

#include <cmath>
#include <numbers>

namespace velmora {

namespace {
const platform::Registration<Shake> registration{"Shake", [](auto& t) {
                                                     t.Field("amplitude", &Shake::amplitude);
                                                     t.Field("seconds", &Shake::seconds);
                                                     t.Op("Play", &Shake::Play);
                                                 }};
constexpr float kSwings = 3.0f; // side-to-side swings in one shake
} // namespace

void Shake::Play() {
    if (!IsEnabled() || !GetNode().ActiveInHierarchy()) {
        return;
    }
    if (!shaking) {
        // Taken only at rest: a press during a shake would record a displaced x, and the node
        // would drift.
        restX = GetNode().localPosition.x;
    }
    shaking = true;
    StopAllRoutines();
    StartRoutine(Run());
}

platform::Routine Shake::Run() {
    float elapsed = 0.0f;
    while (elapsed < seconds) {
        // The swing fades linearly. At 1/12 of the time the sine is 1 and the offset 11/12 of
        // `amplitude`; at 3/12 it is -1 and the offset -3/4.
        const float left = 1.0f - elapsed / seconds;
        const float swing = std::sin(elapsed / seconds * kSwings * 2.0f * std::numbers::pi_v<float>);
        GetNode().localPosition.x = restX + amplitude * left * swing;
        co_await platform::NextFrame();
        elapsed += GetEngine().FrameTime();
    }
    Settle();
}

void Shake::OnDisable() {
    Settle();
}

void Shake::Settle() {
    if (shaking) {
        GetNode().localPosition.x = restX;
        shaking = false;
    }
}

} // namespace velmora
