#pragma once

#include "config/Data.h"

#include "platform/scene/Component.h"

#include <deque>
#include <functional>
#include <string>

namespace platform {
class Animation;
class Image;
class Node;
class Text;
} // namespace platform

namespace velmora {

// The pop-up that announces a completed achievement. Expected on its node: an Animation with the clip
// "ShowAchievementUnlocked", and children "Badge" (image) with "Image" (image) and "Description" (text); a
// pop-up missing one logs which and stays off, and announcements then wait for a scene that has one.
// It slides over the top centre of the screen, so an announcement waits while a panel is open (its title
// ribbon is there) or the run's score is on screen, and while an earlier one is still showing; one that
// a panel or the run comes up under is put away and shown whole later.
class AchievementUnlocked : public platform::Component {
  public:
    ~AchievementUnlocked() override;

    static inline platform::Node* achievementPanel = nullptr;

    // Puts up the pop-up for achievement i (fills it, plays the reward sound and the clip) now, or once
    // nothing holds it back.
    static void ShowAchievementUnlocked(int i);
    // Puts the class-level (static) state back as at launch (the registration's reset).
    static void ResetClassState();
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
    void OnFrame(float dt) override;

  private:
    // A panel is open or the run's score is on screen.
    static bool HeldBack();
    // Shows the first waiting announcement when nothing holds it back.
    static void ShowNext();

    // The pop-up of this scene once it has all its parts (achievementPanel is its node); null before, and
    // in a scene without one.
    static inline AchievementUnlocked* live = nullptr;
    static inline std::deque<int> waiting; // kept across scene loads: a run's announcements show after it
    static inline int showing = -1;        // the achievement on the pop-up now
    float hiddenY = 0.0f;                  // the pop-up's place off the screen, as the scene sets it

    // Its parts, all required; found at its first activation.
    platform::Animation* anim = nullptr;
    platform::Image* badge = nullptr;
    platform::Image* badgeImage = nullptr;
    platform::Text* description = nullptr;
};

} // namespace velmora
