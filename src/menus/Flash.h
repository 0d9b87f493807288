#pragma once

#include "platform/scene/Component.h"

namespace platform {
class Animation;
}

namespace velmora {

// The full-screen white flash (a crash, a purchase): the clip "Flash" on the flash node's animation; a
// flash without the animation logs that and stays off.
class Flash : public platform::Component {
  public:
    // Puts the class-level (static) state back as at launch (the registration's reset).
    static void ResetClassState();

    ~Flash() override;

    static void Show();

  protected:
    void OnStart() override;

  private:
    static inline platform::Animation* anim = nullptr;
    static inline Flash* flash = nullptr; // the component whose node anim is on
};

} // namespace velmora
