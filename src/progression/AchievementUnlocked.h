#pragma once

#include "platform/scene/Component.h"

namespace platform {
class Node;
}

namespace velmora {

// The pop-up that announces a completed achievement. Expected on its node: an Animation with the clip
// "ShowAchievementUnlocked", and children "Badge" (image) with "Image" (image) and "Description" (text).
class AchievementUnlocked : public platform::Component {
  public:
    ~AchievementUnlocked() override;

    static inline platform::Node* achievementPanel = nullptr;

    // Fills the pop-up for achievement i, plays the reward sound and the clip.
    static void ShowAchievementUnlocked(int i);

  protected:
    void OnStart() override;

  private:
    static inline AchievementUnlocked* live = nullptr;
};

} // namespace velmora
