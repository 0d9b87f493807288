#include "menus/Tutorial.h"

#include "platform/animation/Animation.h"
#include "platform/engine/Engine.h"
#include "platform/scene/Node.h"
#include "platform/scene/TypeRegistry.h"

namespace velmora {

namespace {
const platform::Registration<Tutorial> registration{"Tutorial", [](auto& t) {
                                                        t.Field("anim", &Tutorial::anim);
                                                        t.Op("Next", &Tutorial::Next);
                                                        t.Op("Change", &Tutorial::Change);
                                                    }};
} // namespace

void Tutorial::OnStart() {
    n = 0;
}

void Tutorial::Next() {
    if (anim != nullptr) {
        anim->Play("CircleShrink");
    }
}

void Tutorial::Change() {
    if (n == 1) {
        GetEngine().LoadScene("Velmora");
    } else if (n == 0) {
        if (anim != nullptr) {
            anim->Play("Jumping");
        }
        if (auto* own = GetNode().Get<platform::Animation>()) {
            own->Play("CircleGrow");
        }
        n = 1;
    }
}

} // namespace velmora
