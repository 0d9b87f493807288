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
//
// Each completion is announced once, in the order they came. The wide pop-up slides over the top centre
// of the menus; while a run is on screen the compact `runBanner` (optional: the same parts, with the clip
// "ShowAchievementBanner") slides in at the top between the score and the pause control, so it covers
// neither the score nor the road ahead. An announcement waits while a panel is open (the wide one would
// sit on its title ribbon), a full-screen ad is up or a screen transition plays; one that such a thing
// (or the switch between the menus and a run, or a scene load) comes up under is put away and shown whole
// later, unless it had been up long enough to be read. The waiting ones are kept across scene loads.
class AchievementUnlocked : public platform::Component {
  public:
    ~AchievementUnlocked() override;

    static inline platform::Node* achievementPanel = nullptr;
    // Optional: the compact banner of a run.
    platform::Node* runBanner = nullptr;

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
    // Every badge, on the pop-up's and the run banner's.
    void
    SpritesShown(const std::function<void(const platform::Node&, const std::string&)>& show) const override;

    // The achievement on screen now, or -1.
    static int Showing() { return showing; }

  protected:
    void OnStart() override;
    void OnFrame(float dt) override;

  private:
    // One way of announcing: a node with its clip and the parts it fills.
    struct Look {
        platform::Node* node = nullptr;
        platform::Animation* anim = nullptr;
        platform::Image* badge = nullptr;
        platform::Image* badgeImage = nullptr;
        platform::Text* description = nullptr;
        const char* clip = "";
        float hiddenY = 0.0f; // the node's place off the screen, as the scene sets it

        bool Playing() const;
        void PutAway() const;
    };

    // A panel is open, a full-screen ad is up or a transition plays.
    static bool HeldBack();
    // The look for the screen now: the run's banner while a run is on screen (null when the scene has
    // none), else the wide pop-up.
    Look* Wanted();
    // Shows the first waiting announcement when nothing holds it back.
    static void ShowNext();

    // The pop-up of this scene once it has all its parts (achievementPanel is its node); null before, and
    // in a scene without one.
    static inline AchievementUnlocked* live = nullptr;
    static inline std::deque<int> waiting; // kept across scene loads: a run's announcements show after it
    static inline int showing = -1;        // the achievement on screen now
    static inline double shownAt = 0.0;    // when it came up, in game time

    Look wide;
    Look compact;
    bool hasCompact = false;
    Look* shownOn = nullptr; // the look `showing` is on
};

} // namespace velmora
