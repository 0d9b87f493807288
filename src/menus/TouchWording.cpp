/*
 * Swaps the node's Text to its touch wording once, on creation, when the engine's services report
 * a touch screen.
 */
#include "menus/TouchWording.h"

#include "platform/engine/Engine.h"
#include "platform/scene/Node.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Text.h"

namespace velmora {

namespace {
const platform::Registration<TouchWording> registration{
    "TouchWording", [](auto& t) { t.Field("touchTextId", &TouchWording::touchTextId); }};
} // namespace

void TouchWording::OnCreate() {
    // Without a touch screen the Text keeps the wording it has.
    if (!GetEngine().services.touchScreen) {
        return;
    }
    if (auto* text = GetNode().Get<platform::Text>()) {
        text->SetTextId(touchTextId);
    }
}

} // namespace velmora
