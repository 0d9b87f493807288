#pragma once

#include "platform/scene/Component.h"

namespace platform {
class Text;
}

namespace velmora {

// The run's points, shown by the text widget on the same node. In a challenge run the widget shows the
// challenge's progress instead. Sits on the run's screen, whose first activation comes after the shared
// utilities' and the best-score display's.
class Score : public platform::Component {
  public:
    // Puts the class-level (static) state back as at launch (the registration's reset).
    static void ResetClassState();

    ~Score() override;

    // Set at the first point of the process that beats the best score; never cleared.
    static inline bool newHighscore = false;

    static void Increase();
    static void Increase(int amount);
    static void UpdateText();
    // The score turns yellow when the active challenge is completed.
    static void ChangeColor();
    static int GetScore() { return score; }
    // Whether the run's score is on the screen (its widget's node is active).
    static bool OnScreen();

  protected:
    void OnStart() override;

  private:
    static void CheckScore();

    static inline int score = 0;
    // The live display's text (required on its node); null in a scene that shows none.
    static inline platform::Text* scoreUI = nullptr;
    static inline Score* display = nullptr; // the component whose widget scoreUI is
};

} // namespace velmora
