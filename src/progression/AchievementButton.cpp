/*
 * Shows one achievement in the detail panel when its list item is used. The panel's parts are
 * looked up once at creation; each later fill maps the item's sibling index to the configured
 * achievement and writes its badge, progress and texts into those parts. A fill rewrites every
 * part it has, so nothing of an earlier one remains.
 */
#include "progression/AchievementButton.h"

#include "config/Initialization.h"
#include "config/SavedData.h"
#include "config/TextIds.h"
#include "progression/AchievementUnlocked.h"
#include "progression/AchievementsMenu.h"

#include "platform/scene/Node.h"
#include "platform/scene/Parts.h"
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

void AchievementButton::OnCreate() {
    platform::Parts parts(*this);
    if (platform::Node* panel = parts.Field(window, "window")) {
        badge = parts.Get<platform::Image>(*panel, "Badge");
        platform::Node* icon = badge != nullptr ? parts.Child(badge->GetNode(), 0) : nullptr;
        badgeImage = icon != nullptr ? parts.Get<platform::Image>(*icon, "") : nullptr;
        score = parts.Get<platform::Text>(*panel, "Score");
        description = parts.Get<platform::Text>(*panel, "Description");
        // The panel may also name the achievement and draw its progress as a bar.
        platform::Node* title = panel->Child("Name");
        // Asked of the panel directly rather than through `parts`, where a miss counts as an error
        // and switches the item off.
        name = title != nullptr ? title->Get<platform::Text>() : nullptr;
        progress = panel->Find("Progress/Fill");
    }
}

void AchievementButton::LoadAchievementPanel() {
    const auto& achievements = Initialization::Config().achievements;
    // The place among the siblings is the item's only link to its achievement, so the list must
    // keep the configured order.
    int i = GetNode().SiblingIndex();
    // Off: its panel lacks a part.
    if (!IsEnabled() || i < 0 || i >= static_cast<int>(achievements.size())) {
        return;
    }
    const Achievement& achievement = achievements[static_cast<size_t>(i)];
    badge->sprite = AchievementUnlocked::StarsSprite(achievement);
    badgeImage->sprite =
        AchievementsMenu::IsCompleted(achievement) ? achievement.completed : achievement.active;
    // The count is shown unclamped: a stored 120 against a target of 100 reads "120/100", while
    // the bar below stops at full.
    int progressMade = SavedData::GetInt(SavedData::AchievementKey(achievement.name));
    score->SetText(std::to_string(progressMade) + "/" + std::to_string(achievement.scoreToReach));
    TextIds::Show(*description, TextIds::AchievementDescription(achievement.name), achievement.description);
    if (name != nullptr) {
        TextIds::Show(*name, TextIds::AchievementTitle(achievement.name), achievement.name);
    }
    if (progress != nullptr) {
        // 30 of 120 gives a quarter of the bar. A target of zero or less counts as reached, which
        // also avoids dividing by zero.
        float share = achievement.scoreToReach > 0
                          ? static_cast<float>(progressMade) / static_cast<float>(achievement.scoreToReach)
                          : 1.0f;
        progress->localScale.x = std::clamp(share, 0.0f, 1.0f);
    }
}

} // namespace velmora
