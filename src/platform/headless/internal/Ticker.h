#pragma once

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

#include <string>

namespace platform::headless {

// A development aid for scripted play and tests, not used by the game: while enabled it logs
// "<label> tick <n> <random>" every `interval` seconds of game time, with a random integer in [0, range)
// drawn from the engine's generator, so the output shows the seed, the clock and timed sequences at work.
// Every `errorEvery`-th line is logged at error level (0: never); after `quitAfter` lines it asks the game
// to quit (0: never). It logs "<label> start" when it starts and "<label> quit" from its quit hook.
class Ticker : public Component {
  public:
    std::string label = "ticker";
    float interval = 1.0f;
    int range = 100;
    int errorEvery = 0;
    int quitAfter = 0;

  protected:
    void OnEnable() override;
    void OnStart() override;
    void OnQuit() override;

  private:
    Routine Run();
    int count = 0;
};

} // namespace platform::headless
