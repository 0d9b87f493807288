#pragma once

#include "platform/scene/Component.h"

namespace platform {
class Text;
}

namespace velmora {

// The best score of normal runs, shown by the text widget on the same node ("TOP: 12"); in a challenge
// run the widget shows the challenge's target ("REACH: 30"). Saved under "Highscore" only by
// SaveHighscore, at the end of a normal run that set a new best.
class Highscore : public platform::Component {
  public:
    // Puts the class-level (static) state back as at launch (the registration's reset).
    static void ResetClassState();

    ~Highscore() override;

    // The best held in memory; -1 only while the display's first activation loads it.
    static inline int highscore = 0;

    static int GetHighscore();
    static void UpdateText();
    static void Increase(int score);
    static void SaveHighscore();

  protected:
    void OnStart() override;

  private:
    // The live display's text (required on its node); null in a scene that shows none.
    static inline platform::Text* highscoreUI = nullptr;
    static inline Highscore* display = nullptr; // the component whose widget highscoreUI is
};

} // namespace velmora
