/*
 * Queues achievement indices and announces them one at a time on the scene's pop-up.
 * ShowAchievementUnlocked appends to the static queue and ShowNext takes from its front; OnFrame
 * calls ShowNext again each frame, so whatever had to wait is shown without another request.
 * Because the queue is static and the pop-up belongs to a scene, everything goes through the live
 * pointer, which OnStart sets and the destructor clears.
 */
#include "progression/AchievementUnlocked.h"

#include "audio/GameSounds.h"
#include "config/Initialization.h"
#include "menus/MainMenu.h"
#include "run/Score.h"

#include "platform/animation/Animation.h"
#include "platform/scene/Node.h"
#include "platform/scene/Parts.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <algorithm>

namespace velmora {

namespace {
const platform::Registration<AchievementUnlocked> registration{
    "AchievementUnlocked", [](auto& t) { t.Reset(&AchievementUnlocked::ResetClassState); }};
constexpr const char* kClip = "ShowAchievementUnlocked";
} // namespace

AchievementUnlocked::~AchievementUnlocked() {
    // Only the registered pop-up clears the pointers, so destroying another instance leaves the
    // current one in place.
    if (live == this) {
        live = nullptr;
        achievementPanel = nullptr;
    }
}

void AchievementUnlocked::OnStart() {
    platform::Parts parts(*this);
    anim = parts.Get<platform::Animation>("");
    badge = parts.Get<platform::Image>("Badge");
    badgeImage = parts.Get<platform::Image>("Badge/Image");
    description = parts.Get<platform::Text>("Description");
    if (!parts.Found()) {
        return;
    }
    // Registered only with all parts found, since ShowNext uses them through live without null
    // checks.
    live = this;
    achievementPanel = &GetNode();
    hiddenY = GetNode().localPosition.y;
}

void AchievementUnlocked::ResetClassState() {
    achievementPanel = nullptr;
    live = nullptr;
    waiting.clear();
    showing = -1;
}

bool AchievementUnlocked::HeldBack() {
    return MainMenu::openMenu || Score::OnScreen();
}

void AchievementUnlocked::OnFrame(float /*dt*/) {
    // The index in showing stays set after the clip ends, so IsPlaying is what tells that an
    // announcement is still up.
    if (anim->IsPlaying(kClip) && HeldBack() && showing >= 0) {
        // A panel opened or a run started under it: put it away and show it whole once they are gone.
        anim->Stop();
        GetNode().localPosition.y = hiddenY;
        // Goes to the front to keep its turn: with 4 showing and 5, 6 waiting, the queue becomes
        // 4, 5, 6.
        waiting.push_front(showing);
        showing = -1;
    }
    ShowNext();
}

void AchievementUnlocked::ShowAchievementUnlocked(int i) {
    const Data& data = Initialization::Config();
    if (live == nullptr || i < 0 || i >= static_cast<int>(data.achievements.size())) {
        return;
    }
    // Queued even when it could show at once, so that earlier announcements go first.
    waiting.push_back(i);
    ShowNext();
}

void AchievementUnlocked::ShowNext() {
    const Data& data = Initialization::Config();
    if (waiting.empty() || live == nullptr || HeldBack() || live->anim->IsPlaying(kClip)) {
        return;
    }
    const int i = waiting.front();
    // Taken off before the range check, so an index that no longer fits the configuration is
    // dropped and cannot block those behind it.
    waiting.pop_front();
    if (i < 0 || i >= static_cast<int>(data.achievements.size())) {
        return;
    }
    showing = i;
    const Achievement& achievement = data.achievements[static_cast<size_t>(i)];
    live->badge->sprite = StarsSprite(achievement);
    live->badgeImage->sprite = achievement.completed;
    live->description->text = achievement.name;
    GameSounds::Play(data.sounds.reward);
    // Played last, when the sprites and text are already those of the new achievement.
    live->anim->Play(kClip);
}

void AchievementUnlocked::BadgeSprites(
    const platform::Node* badge, const std::function<void(const platform::Node&, const std::string&)>& show) {
    if (badge == nullptr) {
        return;
    }
    for (const Achievement& achievement : Initialization::Config().achievements) {
        // A sprite shared by several achievements is reported once for each of them.
        show(*badge, StarsSprite(achievement));
        if (badge->ChildCount() > 0) {
            show(*badge->Child(size_t{0}), achievement.completed);
            show(*badge->Child(size_t{0}), achievement.active);
        }
    }
}

void AchievementUnlocked::SpritesShown(
    const std::function<void(const platform::Node&, const std::string&)>& show) const {
    BadgeSprites(GetNode().Child("Badge"), show);
}

// Ranks count from 1 and frames from 0: rank 2 takes frame 1, and with three frames rank 5 takes
// frame 2.
std::string AchievementUnlocked::StarsSprite(const Achievement& achievement) {
    const auto& stars = Initialization::Config().sprites.achievementStars;
    // A rank outside 1 to 3 is a configuration error; the nearest frame keeps the screen drawable.
    int index = std::clamp(achievement.stars, 1, static_cast<int>(stars.size())) - 1;
    return stars[static_cast<size_t>(index)];
}

} // namespace velmora
