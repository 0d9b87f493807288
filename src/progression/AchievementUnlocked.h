#pragma once

#include "config/Data.h"

#include "platform/scene/Component.h"

#include <functional>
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
    // Every rank frame on `badge` and every achievement's pictures on its first child: what a badge can
    // show.
    static void BadgeSprites(const platform::Node* badge,
                             const std::function<void(const platform::Node&, const std::string&)>& show);
    // Every badge, on the pop-up's.
    void
    SpritesShown(const std::function<void(const platform::Node&, const std::string&)>& show) const override;

  protected:
    void OnStart() override;

  private:
    static inline AchievementUnlocked* live = nullptr;
};

} // namespace velmora
