/*
 * A press or drag passes its world position to ValueAt, and SetValue clamps and stores the result,
 * moves the visuals and then notifies. Input is measured against the Rect's world box, whereas
 * UpdateLook places handle and fill in local units.
 */
#include "platform/ui/Slider.h"

#include "platform/scene/Node.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Rect.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
const Registration<Slider> registration{"Slider", [](auto& t) {
                                            Control::Describe(t);
                                            t.Field("value", &Slider::value);
                                            t.Field("onValueChanged", &Slider::onValueChanged);
                                            t.Field("handle", &Slider::handle);
                                            t.Field("fill", &Slider::fill);
                                            t.Op("SetValue", &Slider::SetValue);
                                        }};

float Clamp01(float v) {
    // std::clamp would let NaN through, and since NaN never equals itself, SetValue would then
    // report a change at each call.
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}
} // namespace

void Slider::SetValue(float newValue) {
    newValue = Clamp01(newValue);
    // Compared after clamping, so setting 1.5 on a slider already at 1 raises no event.
    if (newValue == value) {
        return;
    }
    value = newValue;
    // Value and visuals are brought up to date before the bindings run, so a binding sees the new
    // state.
    UpdateLook();
    Binding::InvokeAll(onValueChanged, value);
}

void Slider::SetValueWithoutNotify(float newValue) {
    value = Clamp01(newValue);
    UpdateLook();
}

float Slider::ValueAt(Vec2 position) const {
    Rect* rect = GetRect();
    if (rect == nullptr) {
        // Without a usable width the current value is returned, which SetValue then treats as no
        // change. For a box from 100 to 300, x = 150 gives 0.25.
        return value;
    }
    Rect::Box box = rect->WorldBox();
    if (box.Width() <= 0.0f) {
        return value;
    }
    return Clamp01((position.x - box.left) / box.Width());
}

void Slider::OnCreate() {
    // Clamped directly, not through SetValue, so the starting value does not call the bindings.
    value = Clamp01(value);
    UpdateLook();
}

void Slider::OnAnimate(float) {
    UpdateLook(); // follows values set straight into the field
}

void Slider::OnPointerPressed(Vec2 position) {
    SetValue(ValueAt(position));
}

void Slider::OnPointerDragged(Vec2 position) {
    SetValue(ValueAt(position));
}

void Slider::UpdateLook() {
    Rect* rect = GetRect();
    if (rect == nullptr) {
        return;
    }
    Rect::Box box = rect->LocalBox();
    // With width 200 and a centred pivot, left is -100, so value 0.25 lands at -50.
    float at = box.left + Clamp01(value) * box.Width();
    if (handle != nullptr) {
        handle->localPosition.x = at;
    }
    if (fill != nullptr) {
        if (Rect* fillRect = fill->Get<Rect>()) {
            fillRect->width = at - box.left;
            // The node sits at the fill's pivot, so it must shift as the width changes to hold the
            // left edge still. A fill 50 wide with pivot 0.5 and left -100 goes to -75 and spans
            // -100 to -50.
            fill->localPosition.x = box.left + fillRect->pivot.x * fillRect->width;
        }
    }
}

} // namespace platform
