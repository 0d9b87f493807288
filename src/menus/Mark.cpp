/*
 * Grows or shrinks an attention mark and ties it to a stored flag whose key comes from the parent
 * node's name. The operations first go through Ready, which looks up the animation and key once,
 * whichever call comes first. OpenMark and CloseMark only play clips; DisableMark also clears the
 * flag.
 */
#include "menus/Mark.h"

#include "config/SavedData.h"

#include "platform/animation/Animation.h"
#include "platform/scene/Node.h"
#include "platform/scene/Parts.h"
#include "platform/scene/TypeRegistry.h"

namespace velmora {

namespace {
const platform::Registration<Mark> registration{"Mark", [](auto& t) {
                                                    t.Op("DisableMark", &Mark::DisableMark);
                                                    t.Op("OpenMark", &Mark::OpenMark);
                                                    t.Op("CloseMark", &Mark::CloseMark);
                                                }};
} // namespace

void Mark::OnCreate() {
    Ready();
}

bool Mark::Ready() {
    if (!lookedUp) {
        // Set before the lookup, so a missing animation is searched for once and not on each call.
        lookedUp = true;
        platform::Parts parts(*this);
        markAnimation = parts.Get<platform::Animation>("");
        // A mark always sits under its button; only the scene's root has no parent.
        const platform::Node* button = GetNode().Parent();
        key = SavedData::MarkKey(button != nullptr ? button->name : std::string());
    }
    return IsEnabled();
}

void Mark::OnStart() {
    // ActivateMark stores 1 under this same key, so a mark raised while its button was absent
    // opens here.
    if (Ready() && SavedData::GetInt(key) == 1) {
        OpenMark();
    }
}

void Mark::DisableMark() {
    if (!Ready()) {
        return; // off: its animation is missing
    }
    // A mark that was not raised plays no shrink clip, so DisableMark can be called repeatedly.
    if (SavedData::GetInt(key) == 1) {
        SavedData::SetInt(key, 0);
        CloseMark();
    }
}

void Mark::OpenMark() {
    if (Ready()) {
        markAnimation->Play("MarkGrow");
    }
}

void Mark::CloseMark() {
    if (Ready()) {
        markAnimation->Play("MarkShrink");
    }
}

} // namespace velmora
