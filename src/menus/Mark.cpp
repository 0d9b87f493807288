#include "menus/Mark.h"

#include "config/SavedData.h"

#include "platform/animation/Animation.h"
#include "platform/scene/Node.h"
#include "platform/scene/TypeRegistry.h"

namespace velmora {

namespace {
const platform::Registration<Mark> registration{"Mark", [](auto& t) {
                                                    t.Op("DisableMark", &Mark::DisableMark);
                                                    t.Op("OpenMark", &Mark::OpenMark);
                                                    t.Op("CloseMark", &Mark::CloseMark);
                                                }};
} // namespace

void Mark::OnStart() {
    menu = GetNode().Parent();
    markAnimation = GetNode().Get<platform::Animation>();
    if (menu != nullptr && SavedData::GetInt(SavedData::MarkKey(menu->name)) == 1) {
        OpenMark();
    }
}

void Mark::DisableMark() {
    if (menu == nullptr) {
        menu = GetNode().Parent();
    }
    if (menu == nullptr) {
        return;
    }
    const std::string key = SavedData::MarkKey(menu->name);
    if (SavedData::GetInt(key) == 1) {
        SavedData::SetInt(key, 0);
        CloseMark();
    }
}

void Mark::OpenMark() {
    if (auto* a = GetNode().Get<platform::Animation>()) {
        a->Play("MarkGrow");
    }
}

void Mark::CloseMark() {
    if (auto* a = GetNode().Get<platform::Animation>()) {
        a->Play("MarkShrink");
    }
}

} // namespace velmora
