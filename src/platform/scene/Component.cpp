/*
 * Connects a component to its engine through its node. Enabling, routines and delayed calls reach
 * the engine only when the state of the component and node allows it; otherwise SetEnabled just
 * stores the flag and the other requests are dropped.
 */
#include "platform/scene/Component.h"

#include "platform/engine/Engine.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Node.h"
#include "platform/scene/TypeRegistry.h"

namespace platform {

Engine& Component::GetEngine() const {
    return *node->GetEngine();
}

bool Component::InScene() const {
    return node != nullptr && node->GetEngine() != nullptr;
}

void Component::NoteLacking(uint8_t hook) {
    lacks |= hook;
    if (type != nullptr) {
        type->lacks |= hook; // the default ran, so the type itself does not override the hook
    }
}

uint8_t Component::Lacks() const {
    // Own bits 1 and type bits 4 give 5: neither a frame nor an animate hook.
    return type != nullptr ? static_cast<uint8_t>(lacks | type->lacks) : lacks;
}

void Component::SetEnabled(bool on) {
    if (enabled == on) {
        return;
    }
    // Stored before the engine is called, so IsLive already gives the new answer in hooks run from
    // there.
    enabled = on;
    if (!InScene() || !node->ActiveInHierarchy()) {
        return;
    }
    if (on) {
        GetEngine().EnableComponent(*this);
    } else {
        GetEngine().DisableComponent(*this);
    }
}

void Component::StartRoutine(Routine routine) {
    if (!IsLive()) {
        return; // an inactive component cannot run sequences; the frames are destroyed with `routine`
    }
    GetEngine().scheduler.Start(*this, std::move(routine));
}

void Component::StopAllRoutines() {
    if (InScene()) {
        GetEngine().scheduler.StopRoutines(*this);
    }
}

void Component::CallLater(float seconds, std::string_view operation) {
    // IsLive is not required, so a disabled component can still schedule a call.
    if (InScene() && !node->IsRemoved()) {
        GetEngine().scheduler.CallLater(*this, seconds, std::string(operation));
    }
}

} // namespace platform
