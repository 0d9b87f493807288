/*
 * Announces achievements one at a time from a queue that outlives the scene.
 * ShowAchievementUnlocked appends an index and tries to show it at once; OnFrame ends the current
 * announcement, or puts it away when something comes up over it, and then tries the next. The
 * queue, the current index and its start time are static, while the nodes to fill belong to the
 * live component, which registers in OnStart and withdraws in its destructor.
 */
#include "progression/AchievementUnlocked.h"

#include "audio/GameSounds.h"
#include "config/Initialization.h"
#include "config/TextIds.h"
#include "menus/MainMenu.h"
#include "menus/ScreenChanger.h"
#include "run/Score.h"

#include "platform/ads/AdNetworks.h"
#include "platform/animation/Animation.h"
#include "platform/engine/Engine.h"
#include "platform/scene/Node.h"
#include "platform/scene/Parts.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <algorithm>

namespace velmora {

namespace {
const platform::Registration<AchievementUnlocked> registration{
    "AchievementUnlocked", [](auto& t) {
        t.Reset(&AchievementUnlocked::ResetClassState);
        t.Field("runBanner", &AchievementUnlocked::runBanner);
    }};
constexpr const char* kClip = "ShowAchievementUnlocked";
constexpr const char* kRunClip = "ShowAchievementBanner";
// An announcement on screen this long has been read: put away later, it is not shown again.
constexpr double kReadAfter = 2.0;

double Now() {
    platform::Engine* engine = platform::Engine::Current();
    return engine != nullptr ? engine->Time() : 0.0;
}

bool FullScreenAdShowing() {
    platform::Engine* engine = platform::Engine::Current();
    return engine != nullptr && engine->services.ads != nullptr &&
           engine->services.ads->FullScreenAdShowing();
}
} // namespace

bool AchievementUnlocked::Look::Playing() const {
    return anim->IsPlaying(clip);
}

// The clip is stopped first, so that it cannot move the node again once the height is back at
// hiddenY.
void AchievementUnlocked::Look::PutAway() const {
    anim->Stop();
    node->localPosition.y = hiddenY;
}

AchievementUnlocked::~AchievementUnlocked() {
    // Only the registered pop-up may clear the shared state; if another one has registered since,
    // this one's end must leave it alone.
    if (live == this) {
        // The scene goes with an announcement on screen: the next scene shows it whole.
        if (showing >= 0 && Now() - shownAt < kReadAfter) {
            waiting.push_front(showing);
        }
        // Reset even when the index went back into the queue: a value left at 0 or above would
        // block ShowNext in the next scene, whose component has no shownOn with which to end it.
        showing = -1;
        live = nullptr;
        achievementPanel = nullptr;
    }
}

void AchievementUnlocked::OnStart() {
    platform::Parts parts(*this);
    wide.node = &GetNode();
    wide.anim = parts.Get<platform::Animation>("");
    wide.badge = parts.Get<platform::Image>("Badge");
    wide.badgeImage = parts.Get<platform::Image>("Badge/Image");
    wide.description = parts.Get<platform::Text>("Description");
    wide.clip = kClip;
    if (!parts.Found()) {
        return;
    }
    // Read before `live` is set, hence before ShowNext can play a clip that moves the node.
    wide.hiddenY = GetNode().localPosition.y;
    // The banner's parts are checked by hand, not through `parts`, so that an incomplete banner
    // costs only the announcements during a run and leaves the wide pop-up working.
    if (runBanner != nullptr) {
        compact.node = runBanner;
        compact.anim = runBanner->Get<platform::Animation>();
        platform::Node* frame = runBanner->Find("Badge");
        compact.badge = frame != nullptr ? frame->Get<platform::Image>() : nullptr;
        platform::Node* image = runBanner->Find("Badge/Image");
        compact.badgeImage = image != nullptr ? image->Get<platform::Image>() : nullptr;
        platform::Node* description = runBanner->Find("Description");
        compact.description = description != nullptr ? description->Get<platform::Text>() : nullptr;
        compact.clip = kRunClip;
        compact.hiddenY = runBanner->localPosition.y;
        hasCompact = compact.anim != nullptr && compact.badge != nullptr && compact.badgeImage != nullptr &&
                     compact.description != nullptr;
        if (!hasCompact) {
            GetEngine().log.Error("AchievementUnlocked on " + GetNode().name +
                                  ": the run banner lacks its Animation, Badge, Badge/Image or Description; "
                                  "a run's announcements wait for its end.");
        }
    }
    live = this;
    achievementPanel = &GetNode();
}

// shownAt may keep its old value, as it is read only while `showing` is 0 or more.
void AchievementUnlocked::ResetClassState() {
    achievementPanel = nullptr;
    live = nullptr;
    waiting.clear();
    showing = -1;
}

bool AchievementUnlocked::HeldBack() {
    return MainMenu::openMenu || FullScreenAdShowing() || ScreenChanger::InTransition();
}

AchievementUnlocked::Look* AchievementUnlocked::Wanted() {
    if (Score::OnScreen()) {
        // Null also differs from the wide look in OnFrame, so a run starting without a complete
        // banner still puts the wide pop-up away.
        return hasCompact ? &compact : nullptr;
    }
    return &wide;
}

void AchievementUnlocked::OnFrame(float /*dt*/) {
    if (live == this && showing >= 0 && shownOn != nullptr) {
        // The end of the clip is what ends an announcement; there is no separate timer for it.
        if (!shownOn->Playing()) {
            showing = -1; // shown whole
            shownOn = nullptr;
        } else if (HeldBack() || Wanted() != shownOn) {
            // A panel, an ad or a transition came up over it, or the run began or ended under it: put it
            // away and show it whole once the screen is clear again.
            shownOn->PutAway();
            // After 1.5 seconds on screen it returns to the front, ahead of later completions, and
            // plays again from the start. After 2 seconds or more it counts as read and is
            // dropped.
            if (Now() - shownAt < kReadAfter) {
                waiting.push_front(showing);
            }
            showing = -1;
            shownOn = nullptr;
        }
    }
    ShowNext();
}

// An index out of range is ignored. Duplicates are not: an index passed twice is announced twice,
// so callers must report each completion once.
void AchievementUnlocked::ShowAchievementUnlocked(int i) {
    const Data& data = Initialization::Config();
    if (i < 0 || i >= static_cast<int>(data.achievements.size())) {
        return;
    }
    waiting.push_back(i);
    ShowNext();
}

void AchievementUnlocked::ShowNext() {
    const Data& data = Initialization::Config();
    if (waiting.empty() || live == nullptr || showing >= 0 || HeldBack()) {
        return;
    }
    // Chosen before the queue is touched, so that an announcement with no look to use keeps its
    // place.
    Look* look = live->Wanted();
    if (look == nullptr) {
        return;
    }
    const int i = waiting.front();
    waiting.pop_front();
    // Checked again because the configuration read now may not be the one the index was queued
    // under. The entry is dropped, and a later call goes on with the one behind it.
    if (i < 0 || i >= static_cast<int>(data.achievements.size())) {
        return;
    }
    showing = i;
    shownAt = Now();
    live->shownOn = look;
    const Achievement& achievement = data.achievements[static_cast<size_t>(i)];
    look->badge->sprite = StarsSprite(achievement);
    look->badgeImage->sprite = achievement.completed;
    TextIds::Show(*look->description, TextIds::AchievementTitle(achievement.name), achievement.name);
    GameSounds::Play(data.sounds.reward);
    look->anim->Play(look->clip);
}

void AchievementUnlocked::BadgeSprites(
    const platform::Node* badge, const std::function<void(const platform::Node&, const std::string&)>& show) {
    if (badge == nullptr) {
        return;
    }
    for (const Achievement& achievement : Initialization::Config().achievements) {
        show(*badge, StarsSprite(achievement));
        if (badge->ChildCount() > 0) {
            // Both pictures are reported because the list and its detail panel, which share this
            // method, show either one.
            show(*badge->Child(size_t{0}), achievement.completed);
            show(*badge->Child(size_t{0}), achievement.active);
        }
    }
}

void AchievementUnlocked::SpritesShown(
    const std::function<void(const platform::Node&, const std::string&)>& show) const {
    BadgeSprites(GetNode().Child("Badge"), show);
    if (runBanner != nullptr) {
        BadgeSprites(runBanner->Child("Badge"), show);
    }
}

// With three frames configured, ranks 1, 2 and 3 take frames 0, 1 and 2; a rank of 0 takes frame 0
// and a rank of 5 takes frame 2.
std::string AchievementUnlocked::StarsSprite(const Achievement& achievement) {
    const auto& stars = Initialization::Config().sprites.achievementStars;
    // A rank outside 1 to 3 is a configuration error; the nearest frame keeps the screen drawable.
    int index = std::clamp(achievement.stars, 1, static_cast<int>(stars.size())) - 1;
    return stars[static_cast<size_t>(index)];
}

} // namespace velmora
