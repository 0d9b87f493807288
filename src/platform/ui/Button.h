#pragma once

#include "platform/ui/Binding.h"
#include "platform/ui/Control.h"

#include <vector>

namespace platform {

// A pressable control. A click (pressed, then released inside it) calls the `onClick` bindings; the
// pointer events call their own lists. While held, the images on the node are tinted by `pressedTint`;
// while not interactable, by `disabledTint`.
class Button : public Control {
  public:
    std::vector<Binding> onClick;
    std::vector<Binding> onPressed;
    std::vector<Binding> onReleased;
    std::vector<Binding> onEntered;
    std::vector<Binding> onLeft;
    Color pressedTint{0.8f, 0.8f, 0.8f, 1.0f};
    Color disabledTint{0.75f, 0.75f, 0.75f, 0.5f};

    int Clicks() const { return clicks; }
    Color Tint() const override;

  protected:
    void OnPointerEntered() override;
    void OnPointerLeft() override;
    void OnPointerPressed(Vec2 position) override;
    void OnPointerReleased(Vec2 position, bool inside) override;

  private:
    int clicks = 0;
};

} // namespace platform
