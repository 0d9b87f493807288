/*
 * Turns the pointer hooks of Control into calls of the button's binding lists and picks the tint
 * for its current state. Control decides whether a hook runs at all and keeps the pressed and
 * hovered flags; this code adds the click, which is a release that still counts as inside.
 */
#include "platform/ui/Button.h"

#include "platform/scene/TypeRegistry.h"

namespace platform {

namespace {
// Control::Describe adds the shared interactable field and its setter; the strings are the names
// used in data.
const Registration<Button> registration{"Button", [](auto& t) {
                                            Control::Describe(t);
                                            t.Field("onClick", &Button::onClick);
                                            t.Field("onPressed", &Button::onPressed);
                                            t.Field("onReleased", &Button::onReleased);
                                            t.Field("onEntered", &Button::onEntered);
                                            t.Field("onLeft", &Button::onLeft);
                                            t.Field("pressedTint", &Button::pressedTint);
                                            t.Field("disabledTint", &Button::disabledTint);
                                        }};
} // namespace

// Disabled wins over held. The held tint needs the pointer inside too, so sliding off drops it
// although the press continues.
Color Button::Tint() const {
    if (!interactable) {
        return disabledTint;
    }
    if (IsPressed() && IsHovered()) {
        return pressedTint;
    }
    return {};
}

void Button::OnPointerEntered() {
    Binding::InvokeAll(onEntered);
}

void Button::OnPointerLeft() {
    Binding::InvokeAll(onLeft);
}

void Button::OnPointerPressed(Vec2) {
    Binding::InvokeAll(onPressed);
}

void Button::OnPointerReleased(Vec2, bool inside) {
    Binding::InvokeAll(onReleased);
    if (inside) {
        // Counted after the onReleased bindings and before onClick, so an onClick binding already
        // sees the new count.
        ++clicks;
        Binding::InvokeAll(onClick);
    }
}

} // namespace platform
