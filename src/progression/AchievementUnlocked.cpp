#include "progression/AchievementUnlocked.h"

#include "audio/GameSounds.h"
#include "config/Initialization.h"
#include "progression/NodeContent.h"

#include "platform/animation/Animation.h"
#include "platform/scene/Node.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <algorithm>

namespace velmora {

namespace {
const platform::Registration<AchievementUnlocked> registration{"AchievementUnlocked"};
} // namespace

AchievementUnlocked::~AchievementUnlocked() {
    if (live == this) {
        live = nullptr;
        achievementPanel = nullptr;
    }
}

void AchievementUnlocked::OnStart() {
    live = this;
    achievementPanel = &GetNode();
}

void AchievementUnlocked::ShowAchievementUnlocked(int i) {
    const Data& data = Initialization::Config();
    if (achievementPanel == nullptr || i < 0 || i >= static_cast<int>(data.achievements.size())) {
        return;
    }
    const Achievement& achievement = data.achievements[static_cast<size_t>(i)];
    SetSprite(achievementPanel->Child("Badge"), StarsSprite(achievement));
    SetSprite(achievementPanel->Find("Badge/Image"), achievement.completed);
    if (platform::Node* description = achievementPanel->Child("Description")) {
        if (auto* text = description->Get<platform::Text>()) {
            text->text = achievement.name;
        }
    }
    GameSounds::Play(data.sounds.reward);
    if (auto* anim = achievementPanel->Get<platform::Animation>()) {
        anim->Play("ShowAchievementUnlocked");
    }
}

void AchievementUnlocked::BadgeSprites(
    const platform::Node* badge, const std::function<void(const platform::Node&, const std::string&)>& show) {
    if (badge == nullptr) {
        return;
    }
    for (const Achievement& achievement : Initialization::Config().achievements) {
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

std::string AchievementUnlocked::StarsSprite(const Achievement& achievement) {
    const auto& stars = Initialization::Config().sprites.achievementStars;
    // A rank outside 1 to 3 is a configuration error; the nearest frame keeps the screen drawable.
    int index = std::clamp(achievement.stars, 1, static_cast<int>(stars.size())) - 1;
    return stars[static_cast<size_t>(index)];
}

} // namespace velmora
