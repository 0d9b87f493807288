#pragma once

#include "platform/scene/Component.h"

namespace platform {
class Animation;
class Image;
class Node;
class Text;
} // namespace platform

namespace velmora {

// The panel shown when a challenge run that completed its challenge ends, in place of the continue offer
// and the end screen. Expected on its node: an Animation with "MenuGrow"; its second child holds
// "Background/Name", "Background/Description" (texts) and "Image Background/Image" (image). A panel missing
// one of these logs which and stays off; a completed challenge run then ends with nothing shown.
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
    // The panel of this scene once it has all its parts; null before, and in a scene without one.
    static inline ChallengesCompleted* live = nullptr;

    // Its parts, all required; found at its first activation.
    platform::Animation* anim = nullptr;
    platform::Text* name = nullptr;
    platform::Text* description = nullptr;
    platform::Image* image = nullptr;
};

} // namespace velmora
