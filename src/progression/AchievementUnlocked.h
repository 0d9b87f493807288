#pragma once

#include "config/Data.h"

#include "platform/scene/Component.h"

#include <string>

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
    // The frame sprite of the achievement's rank (1 to 3 stars).
    static std::string StarsSprite(const Achievement& achievement);

  protected:
    void OnStart() override;

  private:
    static inline AchievementUnlocked* live = nullptr;
};

} // namespace velmora
