/*
 * Opens and closes one notice window through two static pointers, which OnStart sets together once
 * the animation is found. OpenWindow can thus be called without an instance.
 */
#include "menus/NotSupported.h"

#include "platform/animation/Animation.h"
#include "platform/scene/Node.h"
#include "platform/scene/Parts.h"
#include "platform/scene/TypeRegistry.h"

namespace velmora {

namespace {
const platform::Registration<NotSupported> registration{"NotSupported", [](auto& t) {
                                                            t.Reset(&NotSupported::ResetClassState);
                                                            t.Op("CloseWindow", &NotSupported::CloseWindow);
                                                        }};
} // namespace

NotSupported::~NotSupported() {
    // Another notice may have started since and taken both pointers, in which case this one leaves
    // them alone.
    if (notice == this) {
        notice = nullptr;
        anim = nullptr;
    }
}

void NotSupported::OnStart() {
    platform::Parts parts(*this);
    platform::Animation* clips = parts.Get<platform::Animation>("");
    if (!parts.Found()) {
        return;
    }
    notice = this;
    anim = clips;
}

void NotSupported::OpenWindow() {
    // A scene without the notice (or with one missing its animation) shows nothing.
    if (anim != nullptr) {
        anim->Play("MenuGrow");
    }
}

void NotSupported::CloseWindow() {
    // The match also proves that anim is set, as both pointers change together.
    if (notice == this) {
        anim->Play("MenuShrink");
    }
}

void NotSupported::ResetClassState() {
    anim = nullptr;
    notice = nullptr;
}

} // namespace velmora
