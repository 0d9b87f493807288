/*
 * Plays a panel's grow or shrink clip when its node has an animation, and tracks how many panels
 * are open. Each instance's open flag guards the shared count, so a repeated open or close moves
 * it only once.
 */
#include "menus/MenuState.h"

#include "menus/MainMenu.h"

#include "platform/animation/Animation.h"
#include "platform/scene/Node.h"
#include "platform/scene/TypeRegistry.h"

namespace velmora {

namespace {
const platform::Registration<MenuState> registration{
    "MenuState", [](auto& t) {
        t.Reset(&MenuState::ResetClassState);
        t.Op("OpenMenu", &MenuState::OpenMenu);
        t.Op("CloseMenu", &MenuState::CloseMenu);
        t.CopyFieldsOnly(); // a copy is a panel not yet opened
    }};
} // namespace

MenuState::~MenuState() {
    if (open) {
        --openPanels; // the scene went with the panel still open
    }
}

void MenuState::OpenMenu() {
    if (auto* anim = GetNode().Get<platform::Animation>()) {
        anim->Play("MenuGrow");
    }
    if (!open) {
        open = true;
        ++openPanels;
    }
    MainMenu::openMenu = true;
}

void MenuState::CloseMenu() {
    if (auto* anim = GetNode().Get<platform::Animation>()) {
        anim->Play("MenuShrink");
    }
    if (open) {
        open = false;
        --openPanels;
    }
    // With one panel over another the count is 2; closing the top one gives 1 and keeps the flag
    // set.
    MainMenu::openMenu = openPanels > 0;
}

void MenuState::ResetClassState() {
    openPanels = 0;
}

} // namespace velmora
