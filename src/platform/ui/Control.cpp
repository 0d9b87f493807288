/*
 * Guards the pointer hooks of UI controls with two flags, pressed and hovered. The public Pointer
 * functions drop events that don't fit the current state, update the flag and then call the
 * virtual hook, so a hook sees the new state. Starting a touch requires an interactive control;
 * ending one requires only that it was started.
 */
#include "platform/ui/Control.h"

#include "platform/scene/Node.h"
#include "platform/ui/OpacityGroup.h"
#include "platform/ui/Rect.h"

namespace platform {

Rect* Control::GetRect() const {
    return GetNode().Get<Rect>();
}

// Checks run in a fixed order and the first failure gives the reason, so a disabled control
// without a Rect reports "disabled".
bool Control::IsInteractive(std::string* why) const {
    auto fail = [why](const char* reason) {
        if (why != nullptr) {
            *why = reason;
        }
        return false;
    };
    if (!IsLive()) {
        return fail(IsEnabled() ? "inactive" : "disabled");
    }
    if (GetRect() == nullptr) {
        return fail("without a Rect");
    }
    Vec2 s = GetNode().WorldScale();
    if (s.x == 0.0f || s.y == 0.0f) {
        return fail("hidden (scaled to 0)");
    }
    if (OpacityGroup::EffectiveAlpha(GetNode()) <= 0.0f) {
        return fail("hidden (opacity 0)");
    }
    if (!interactable) {
        return fail("not interactable");
    }
    return true;
}

void Control::PointerEntered() {
    if (hovered || !IsInteractive()) {
        return;
    }
    hovered = true;
    OnPointerEntered();
}

// Interactivity is not checked here: a control that became non-interactive while hovered must
// still get its left.
void Control::PointerLeft() {
    if (!hovered) {
        return;
    }
    hovered = false;
    OnPointerLeft();
}

void Control::PointerPressed(Vec2 position) {
    if (pressed || !IsInteractive()) {
        return;
    }
    pressed = true;
    OnPointerPressed(position);
}

void Control::PointerDragged(Vec2 position) {
    // Being live is enough, so a drag goes on even if interactable is turned off midway.
    if (pressed && IsLive()) {
        OnPointerDragged(position);
    }
}

void Control::PointerReleased(Vec2 position, bool inside) {
    if (!pressed) {
        return;
    }
    pressed = false;
    // A control that stopped being interactive during the press is told the release was outside,
    // so no click follows.
    OnPointerReleased(position, inside && IsInteractive());
}

// No hooks run here, and a later release or left finds its flag cleared and does nothing.
void Control::OnDisable() {
    // A control switched off under the finger forgets the touch without a click.
    pressed = false;
    hovered = false;
}

} // namespace platform
