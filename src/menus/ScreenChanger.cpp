#include "menus/ScreenChanger.h"

#include "platform/scene/TypeRegistry.h"

namespace velmora {

namespace {
const platform::Registration<ScreenChanger> registration{"ScreenChanger", [](auto& t) {
                                                             t.Op("ToGameAnim", &ScreenChanger::ToGameAnim);
                                                             t.Op("ToMenuAnim", &ScreenChanger::ToMenuAnim);
                                                             t.Op("ToEndAnim", &ScreenChanger::ToEndAnim);
                                                         }};
} // namespace

void ScreenChanger::ToStartAnim() {}

void ScreenChanger::ToGameAnim() {}

void ScreenChanger::ToRestartAnim() {}

void ScreenChanger::ToMenuAnim() {}

void ScreenChanger::ToEndAnim() {}

} // namespace velmora
