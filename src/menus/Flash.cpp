#include "menus/Flash.h"

#include "platform/animation/Animation.h"
#include "platform/scene/Node.h"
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
    if (flash == this) {
        flash = nullptr;
        anim = nullptr;
    }
}

void Flash::OnStart() {
    flash = this;
    anim = GetNode().Get<platform::Animation>();
}

void Flash::Show() {
    if (anim != nullptr) {
        anim->Play("Flash");
    }
}

} // namespace velmora
