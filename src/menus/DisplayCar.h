#pragma once

#include "platform/scene/Component.h"

namespace platform {
class Animation;
class Node;
} // namespace platform

namespace velmora {

// The showcase that presents a vehicle just bought, with a flash. One per scene: a second one removes
// its own node. Expected on its node: an Animation with "DisplayCarIn" and "DisplayCarOut" (whose end
// calls DestroyVehicle); a showcase without it logs that and stays off, and a purchase then shows nothing.
class DisplayCar : public platform::Component {
  public:
    // Puts the class-level (static) state back as at launch (the registration's reset).
    static void ResetClassState();

    ~DisplayCar() override;

    // Shows a copy of the vehicle template in full colour.
    static void NewCar(const platform::Node& vehicleTemplate);
    // Bound to the showcase's close control.
    void DisplayCarOut();
    // Called by the end of "DisplayCarOut".
    void DestroyVehicle();
    // A vehicle is on show, until the end of its close: the back key closes the showcase, not the menu.
    static bool IsShowing();

  protected:
    void OnCreate() override;
    void OnFrame(float dt) override;

  private:
    static inline DisplayCar* instance = nullptr;
    platform::Node* vehicle = nullptr;
    platform::Animation* anim = nullptr;
};

} // namespace velmora
