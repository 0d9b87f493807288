#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Types.h"

namespace platform {
class Rect;
}

namespace velmora {

// Moves a button's label right and down while the button is held, so that it seems pressed in. Bound
// to the button's pointer events: pressed (Down), released (Up), left (Exit) and entered (Enter).
//
// Hooks: OnStart once (notes the label's rest position).
class ButtonText : public platform::Component {
  public:
    int offsetX = 0;
    int offsetY = 2;

    void Down();
    void Up();
    void Exit();
    void Enter();
    // Plays the button click (bound to the button's click, as every button does).
    void Click();

  protected:
    void OnStart() override;

  private:
    void Shift();

    platform::Rect* textRect = nullptr;
    platform::Vec3 pos;
    bool exited = false;
    bool down = false;
};

} // namespace velmora
