#pragma once

#include "platform/ui/Binding.h"
#include "platform/ui/Control.h"

#include <vector>

namespace platform {

class Node;

// A value from 0 to 1 picked along the width of its Rect by pressing and dragging. Changing the value
// calls the `onValueChanged` bindings with the new value (as a float), only when it really changes.
// The optional `handle` (a child) is moved to the value's place along the Rect; the optional `fill` (a
// child with a Rect) is stretched from the Rect's left edge to it.
class Slider : public Control {
  public:
    float value = 0.0f;
    std::vector<Binding> onValueChanged;
    Node* handle = nullptr;
    Node* fill = nullptr;

    float Value() const { return value; }
    // Clamps to 0..1; raises the change event when the stored value differs.
    void SetValue(float newValue);
    void SetValueWithoutNotify(float newValue);
    // The value at a world position along the Rect.
    float ValueAt(Vec2 position) const;

  protected:
    void OnCreate() override;
    void OnAnimate(float dt) override;
    void OnPointerPressed(Vec2 position) override;
    void OnPointerDragged(Vec2 position) override;

  private:
    void UpdateLook();
};

} // namespace platform
