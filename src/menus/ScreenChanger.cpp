#include "menus/ScreenChanger.h"

#include "platform/scene/TypeRegistry.h"

namespace velmora {

namespace {
const platform::Registration<ScreenChanger> registration{
    "ScreenChanger", [](auto& t) { t.Op("ToGameAnim", &ScreenChanger::ToGameAnim); }};
} // namespace

void ScreenChanger::ToStartAnim() {}

void ScreenChanger::ToGameAnim() {}

} // namespace velmora
