#include "menus/NotSupported.h"

#include "platform/animation/Animation.h"
#include "platform/scene/Node.h"
#include "platform/scene/TypeRegistry.h"

namespace velmora {

namespace {
const platform::Registration<NotSupported> registration{"NotSupported", [](auto& t) {
                                                            t.Reset(&NotSupported::ResetClassState);
                                                            t.Op("CloseWindow", &NotSupported::CloseWindow);
                                                        }};
} // namespace

NotSupported::~NotSupported() {
    if (notice == this) {
        notice = nullptr;
        anim = nullptr;
    }
}

void NotSupported::OnStart() {
    notice = this;
    anim = GetNode().Get<platform::Animation>();
}

void NotSupported::OpenWindow() {
    if (anim != nullptr) {
        anim->Play("MenuGrow");
    }
}

void NotSupported::CloseWindow() {
    if (auto* a = GetNode().Get<platform::Animation>()) {
        a->Play("MenuShrink");
    }
}

void NotSupported::ResetClassState() {
    anim = nullptr;
    notice = nullptr;
}

} // namespace velmora
