#pragma once

#include "platform/scene/Component.h"

namespace platform {
class Node;
}

namespace velmora {

// The panel shown when a challenge run that completed its challenge ends, in place of the continue offer
// and the end screen. Expected on its node: an Animation with "MenuGrow"; its second child holds
// "Background/Name", "Background/Description" (texts) and "Image Background/Image" (image).
class ChallengesCompleted : public platform::Component {
  public:
    // Puts the class-level (static) state back as at launch (the registration's reset).
    static void ResetClassState();

    ~ChallengesCompleted() override;

    static inline platform::Node* panel = nullptr;
    static inline platform::Node* window = nullptr;

    static void ShowChallengePanel(int i);
    // Every challenge's picture, on the pop-up's.
    void
    SpritesShown(const std::function<void(const platform::Node&, const std::string&)>& show) const override;
    // The panel's controls: the same challenge again (a restart keeps challenge mode), or the menu.
    void PlayAgain();
    void BackToMenu();

  protected:
    void OnStart() override;

  private:
    static inline ChallengesCompleted* live = nullptr;
};

} // namespace velmora
