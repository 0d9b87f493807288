/*
 * Moves the node between the rest position noted at start and a point offset from it, as pointer
 * events arrive. Two flags let a pointer that slides off and back during one press push the label
 * in again, while plain hovering moves nothing. Each move is worked out from the rest position, so
 * repeated events do not add up.
 */
#include "menus/ButtonText.h"

#include "audio/GameSounds.h"
#include "config/Initialization.h"

#include "platform/scene/Node.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Rect.h"

namespace velmora {

namespace {
const platform::Registration<ButtonText> registration{"ButtonText", [](auto& t) {
                                                          t.Field("offsetX", &ButtonText::offsetX);
                                                          t.Field("offsetY", &ButtonText::offsetY);
                                                          t.Op("Down", &ButtonText::Down);
                                                          t.Op("Up", &ButtonText::Up);
                                                          t.Op("Exit", &ButtonText::Exit);
                                                          t.Op("Enter", &ButtonText::Enter);
                                                          t.Op("Click", &ButtonText::Click);
                                                      }};
} // namespace

void ButtonText::OnStart() {
    textRect = GetNode().Get<platform::Rect>();
    pos = GetNode().localPosition;
}

void ButtonText::Shift() {
    // Y is subtracted, so a positive offsetY lowers the label: with offsets 0 and 2, a rest
    // position of (10, 5) becomes (10, 3).
    GetNode().localPosition = {pos.x + static_cast<float>(offsetX), pos.y - static_cast<float>(offsetY),
                               pos.z};
}

void ButtonText::Down() {
    Shift();
    down = true;
}

void ButtonText::Up() {
    GetNode().localPosition = pos;
    exited = false;
    down = false;
}

void ButtonText::Exit() {
    GetNode().localPosition = pos;
    // down stays set, so that Enter can tell a press still held from a hover.
    exited = true;
}

void ButtonText::Enter() {
    if (exited && down) {
        Shift();
    }
}

void ButtonText::Click() {
    if (Initialization::data != nullptr) {
        GameSounds::Play(Initialization::data->sounds.buttonClick);
    }
}

} // namespace velmora
