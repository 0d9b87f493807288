/*
 * Runs a two-step overlay from one counter, `n`: OnStart zeroes it, Next plays a clip without
 * touching it, and Change reads it to choose between starting the second step and loading the next
 * scene.
 */
#include "menus/Tutorial.h"

#include "platform/animation/Animation.h"
#include "platform/engine/Engine.h"
#include "platform/scene/Node.h"
#include "platform/scene/Parts.h"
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
    platform::Parts parts(*this);
    parts.Field(anim, "anim");
    circleGrow = parts.Get<platform::Animation>("");
}

void Tutorial::Next() {
    if (!IsEnabled()) {
        return; // off: a part is missing
    }
    anim->Play("CircleShrink");
}

void Tutorial::Change() {
    if (!IsEnabled()) {
        return;
    }
    // The first call finds n at 0, starts both clips and sets n to 1; the second finds 1 and loads
    // the scene.
    if (n == 1) {
        GetEngine().LoadScene("Velmora");
    } else if (n == 0) {
        anim->Play("Jumping");
        circleGrow->Play("CircleGrow");
        n = 1;
    }
}

} // namespace velmora
