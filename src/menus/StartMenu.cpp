#include "menus/StartMenu.h"

#include "platform/scene/TypeRegistry.h"

namespace velmora {

namespace {
const platform::Registration<StartMenu> registration{"StartMenu"};
} // namespace

} // namespace velmora
