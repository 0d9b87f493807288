#include "menus/SettingsMenu.h"

#include "platform/scene/TypeRegistry.h"

namespace velmora {

namespace {
const platform::Registration<SettingsMenu> registration{"SettingsMenu"};
} // namespace

} // namespace velmora
