#include "progression/AchievementsMenu.h"

#include "config/Initialization.h"
#include "config/SavedData.h"
#include "progression/AchievementUnlocked.h"
#include "progression/ListPager.h"

#include "platform/scene/Instantiate.h"
#include "platform/scene/Node.h"
#include "platform/scene/Parts.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Rect.h"

namespace velmora {

namespace {
const platform::Registration<AchievementsMenu> registration{"AchievementsMenu", [](auto& t) {
                                                                t.Field("list", &AchievementsMenu::list);
                                                                t.Op("LoadAchievementsMenu",
                                                                     &AchievementsMenu::LoadAchievementsMenu);
                                                            }};

constexpr int kPerRow = 3;
constexpr float kRowHeight = 50.0f;
} // namespace

bool AchievementsMenu::IsCompleted(const Achievement& achievement) {
    return SavedData::GetInt(SavedData::AchievementKey(achievement.name)) >= achievement.scoreToReach;
}

// Taken on creation: the control that opens the list may fill it in the frame the panel first shows.
void AchievementsMenu::OnCreate() {
    platform::Parts parts(*this);
    if (parts.Field(list, "list") != nullptr) {
        rect = parts.Get<platform::Rect>(*list, "");
        // The item template, every item a copy of it: its first child the frame, the frame's the badge.
        platform::Node* item = parts.Child(*list, 0);
        platform::Node* frame = item != nullptr ? parts.Child(*item, 0) : nullptr;
        if (frame != nullptr && parts.Get<platform::Image>(*frame, "") != nullptr) {
            if (platform::Node* badge = parts.Child(*frame, 0)) {
                parts.Get<platform::Image>(*badge, "");
            }
        }
    }
}

void AchievementsMenu::OnStart() {
    int count = static_cast<int>(Initialization::Config().achievements.size());
    int rows = count / kPerRow;
    rect->height = kRowHeight * static_cast<float>(rows) + kRowHeight;
}

void AchievementsMenu::SpritesShown(
    const std::function<void(const platform::Node&, const std::string&)>& show) const {
    platform::Node* item = list != nullptr && list->ChildCount() > 0 ? list->Child(size_t{0}) : nullptr;
    AchievementUnlocked::BadgeSprites(
        item != nullptr && item->ChildCount() > 0 ? item->Child(size_t{0}) : nullptr, show);
}

void AchievementsMenu::LoadAchievementsMenu() {
    const Data& data = Initialization::Config();
    // Off (a part is missing): there is no list to fill.
    if (!IsEnabled() || !data.general.achievementsActive || data.achievements.empty()) {
        return;
    }
    if (!stopCopying) {
        platform::Node& item = *list->Child(size_t{0});
        item.name = data.achievements[0].name;
        for (size_t i = 1; i < data.achievements.size(); ++i) {
            platform::Instantiate(item, *list).name = data.achievements[i].name;
        }
    }
    for (size_t i = 0; i < data.achievements.size() && i < list->ChildCount(); ++i) {
        const Achievement& achievement = data.achievements[i];
        // Every item is a copy of the template, whose parts were found at the first activation.
        platform::Node& frame = *list->Child(i)->Child(size_t{0});
        frame.Get<platform::Image>()->sprite = AchievementUnlocked::StarsSprite(achievement);
        frame.Child(size_t{0})->Get<platform::Image>()->sprite =
            IsCompleted(achievement) ? achievement.completed : achievement.active;
    }
    stopCopying = true;
    if (auto* pager = GetNode().Get<ListPager>()) {
        pager->Refresh();
    }
}

} // namespace velmora
