#include "progression/AchievementButton.h"

#include "config/Initialization.h"
#include "config/SavedData.h"
#include "progression/AchievementUnlocked.h"
#include "progression/AchievementsMenu.h"
#include "progression/NodeContent.h"

#include "platform/scene/Node.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <string>

namespace velmora {

namespace {
const platform::Registration<AchievementButton> registration{
    "AchievementButton", [](auto& t) {
        t.Field("window", &AchievementButton::window);
        t.Op("LoadAchievementPanel", &AchievementButton::LoadAchievementPanel);
    }};
} // namespace

void AchievementButton::SpritesShown(
    const std::function<void(const platform::Node&, const std::string&)>& show) const {
    AchievementUnlocked::BadgeSprites(window != nullptr ? window->Child("Badge") : nullptr, show);
}

void AchievementButton::LoadAchievementPanel() {
    const auto& achievements = Initialization::Config().achievements;
    int i = GetNode().SiblingIndex();
    if (window == nullptr || i < 0 || i >= static_cast<int>(achievements.size())) {
        return;
    }
    const Achievement& achievement = achievements[static_cast<size_t>(i)];
    platform::Node* badge = window->Child("Badge");
    SetSprite(badge, AchievementUnlocked::StarsSprite(achievement));
    if (badge != nullptr) {
        SetSprite(badge->Child(size_t{0}),
                  AchievementsMenu::IsCompleted(achievement) ? achievement.completed : achievement.active);
    }
    int progress = SavedData::GetInt(SavedData::AchievementKey(achievement.name));
    SetText(window->Child("Score"),
            std::to_string(progress) + "/" + std::to_string(achievement.scoreToReach));
    SetText(window->Child("Description"), achievement.description);
    // The panel may also name the achievement and draw its progress as a bar.
    SetText(window->Child("Name"), achievement.name);
    if (platform::Node* fill = window->Find("Progress/Fill")) {
        float share = achievement.scoreToReach > 0
                          ? static_cast<float>(progress) / static_cast<float>(achievement.scoreToReach)
                          : 1.0f;
        fill->localScale.x = std::clamp(share, 0.0f, 1.0f);
    }
}

} // namespace velmora
