#pragma once

#include "platform/scene/Component.h"

namespace platform {
class Animation;
}

namespace velmora {

// The notice window telling the player that this computer cannot do what a phone does (vibrating
// without a game controller to rumble). Opens with "MenuGrow" on its node.
//
// Hooks: OnStart once (takes the node's animation component; a notice without one logs that and stays
// off).
class NotSupported : public platform::Component {
  public:
    // Puts the class-level (static) state back as at launch (the registration's reset).
    static void ResetClassState();

    ~NotSupported() override;

    static void OpenWindow();

    // The notice's close control.
    void CloseWindow();

  protected:
    void OnStart() override;

  private:
    static inline platform::Animation* anim = nullptr;
    static inline NotSupported* notice = nullptr; // the component whose node anim is on
};

} // namespace velmora
