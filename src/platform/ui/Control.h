#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/scene/Types.h"

#include <string>

namespace platform {

class Rect;

// Base of the UI controls (Button, Slider, InputField): takes pointer events inside the Rect on its
// node. The EventSystem (or scripted play) calls the Pointer* functions; positions are in world units.
//
// Per touch the order is: entered, pressed, then any number of dragged / left / entered as the pointer
// moves, then released (with whether it ended inside the control that was pressed), then left.
// A control that is not interactive gets no entered or pressed; one that was entered or pressed always
// gets its left and released, so a pressed look is never left behind.
class Control : public Component {
  public:
    bool interactable = true;
    // Whether keys and pads can move the focus here; a run's own buttons (pause) are not, so the arrows
    // there keep driving.
    bool focusable = true;
    // Controls with an order above 0 take the focus first, lowest first (a screen's main action); the
    // rest follow in reading order.
    int focusOrder = 0;

    // Live, with a Rect, drawn (world scale not 0, opacity above 0) and interactable. `why` gets the
    // reason when not.
    bool IsInteractive(std::string* why = nullptr) const;
    Rect* GetRect() const;
    bool IsPressed() const { return pressed; }
    bool IsHovered() const { return hovered; }
    void SetInteractable(bool value) { interactable = value; }

    void PointerEntered();
    void PointerLeft();
    void PointerPressed(Vec2 position);
    void PointerDragged(Vec2 position);
    void PointerReleased(Vec2 position, bool inside);

    // Multiplies the colour of the images on this node (pressed and disabled looks).
    virtual Color Tint() const { return {}; }

    // Registers the fields every control has.
    template <class T> static void Describe(ComponentType<T>& t) {
        t.Field("interactable", static_cast<bool T::*>(&Control::interactable));
        t.Field("focusable", static_cast<bool T::*>(&Control::focusable));
        t.Field("focusOrder", static_cast<int T::*>(&Control::focusOrder));
        t.Op("SetInteractable", static_cast<void (T::*)(bool)>(&Control::SetInteractable));
    }

  protected:
    virtual void OnPointerEntered() {}
    virtual void OnPointerLeft() {}
    virtual void OnPointerPressed(Vec2 /*position*/) {}
    virtual void OnPointerDragged(Vec2 /*position*/) {}
    virtual void OnPointerReleased(Vec2 /*position*/, bool /*inside*/) {}
    void OnDisable() override;

  private:
    bool pressed = false;
    bool hovered = false;
};

} // namespace platform
