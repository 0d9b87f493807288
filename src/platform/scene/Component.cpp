#include "platform/scene/Component.h"

#include "platform/engine/Engine.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Node.h"
#include "platform/scene/TypeRegistry.h"

namespace platform {

Engine& Component::GetEngine() const {
    return *node_->GetEngine();
}

bool Component::InScene() const {
    return node_ != nullptr && node_->GetEngine() != nullptr;
}

void Component::NoteLacking(uint8_t hook) {
    lacks_ |= hook;
    if (type_ != nullptr) {
        type_->lacks |= hook; // the default ran, so the type itself does not override the hook
    }
}

uint8_t Component::Lacks() const {
    return type_ != nullptr ? static_cast<uint8_t>(lacks_ | type_->lacks) : lacks_;
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    if (!InScene() || !node_->ActiveInHierarchy()) {
        return;
    }
    if (enabled) {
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
    if (InScene() && !node_->IsRemoved()) {
        GetEngine().scheduler.CallLater(*this, seconds, std::string(operation));
    }
}

} // namespace platform
