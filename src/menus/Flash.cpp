/*
 * Plays a clip on request through static pointers, which the component sets at its start once its
 * animation is found and clears when destroyed.
 */
#include "menus/Flash.h"

#include "platform/animation/Animation.h"
#include "platform/scene/Node.h"
#include "platform/scene/Parts.h"
#include "platform/scene/TypeRegistry.h"

namespace velmora {

namespace {
const platform::Registration<Flash> registration{"Flash", [](auto& t) { t.Reset(&Flash::ResetClassState); }};
} // namespace

void Flash::ResetClassState() {
    anim = nullptr;
    flash = nullptr;
}

Flash::~Flash() {
    // If a newer flash has started before this one is destroyed, the pointers belong to the newer
    // one and must stay.
    if (flash == this) {
        flash = nullptr;
        anim = nullptr;
    }
}

void Flash::OnStart() {
    platform::Parts parts(*this);
    platform::Animation* clip = parts.Get<platform::Animation>("");
    if (!parts.Found()) {
        return;
    }
    flash = this;
    anim = clip;
}

void Flash::Show() {
    // A scene without a flash (or with one missing its animation) flashes nothing.
    if (anim != nullptr) {
        anim->Play("Flash");
    }
}

} // namespace velmora
