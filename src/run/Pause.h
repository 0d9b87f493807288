#pragma once

#include "platform/scene/Component.h"

namespace velmora {

// The pause controller. Only the class-level flags and the two operations are here yet; opening the
// pause menu, the music change and the back key come later.
class Pause : public platform::Component {
  public:
    // The run is paused: traffic stands still. The player's first activation clears it.
    static inline bool pauseGame = false;

    // Bound to the run screen's pause control and the pause menu's resume control. Do nothing yet.
    void PauseGame();
    void ResumeGame();

  private:
    static inline bool pauseActive = false; // the pause menu is open
    static inline Pause* instance = nullptr;
};

} // namespace velmora
