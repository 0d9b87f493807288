#pragma once

#include "platform/scene/Component.h"

namespace velmora {

// The run-state controller of the run's screen: what a crash means (continue offer or end of the run).
// Only the class-level state and Dead() are here yet; the continue offer and the end come later.
class Game : public platform::Component {
  public:
    // True from a granted continue until the next scene load has consumed it (the score display clears it).
    static inline bool continueGame = false;

    // Called once per crash, after the vehicle has been stopped. Does nothing yet.
    static void Dead();

  private:
    static inline bool firstDeath = true; // the next crash of this run may offer a continue
    static inline Game* instance = nullptr;
};

} // namespace velmora
