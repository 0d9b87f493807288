#include "progression/ExitMenu.h"

#include "platform/scene/TypeRegistry.h"

namespace velmora {

namespace {
const platform::Registration<ExitMenu> registration{"ExitMenu",
                                                    [](auto& t) { t.Op("OpenMenu", &ExitMenu::OpenMenu); }};
} // namespace

void ExitMenu::OpenMenu() {}

} // namespace velmora
