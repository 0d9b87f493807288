#include "menus/MenuState.h"

#include "menus/MainMenu.h"

#include "platform/animation/Animation.h"
#include "platform/scene/Node.h"
#include "platform/scene/TypeRegistry.h"

namespace velmora {

namespace {
const platform::Registration<MenuState> registration{"MenuState", [](auto& t) {
                                                         t.Op("OpenMenu", &MenuState::OpenMenu);
                                                         t.Op("CloseMenu", &MenuState::CloseMenu);
                                                     }};
} // namespace

void MenuState::OpenMenu() {
    if (auto* anim = GetNode().Get<platform::Animation>()) {
        anim->Play("MenuGrow");
    }
    MainMenu::openMenu = true;
}

void MenuState::CloseMenu() {
    if (auto* anim = GetNode().Get<platform::Animation>()) {
        anim->Play("MenuShrink");
    }
    MainMenu::openMenu = false;
}

} // namespace velmora
