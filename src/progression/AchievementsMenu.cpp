#include "progression/AchievementsMenu.h"

#include "config/Initialization.h"
#include "config/SavedData.h"
#include "progression/AchievementUnlocked.h"
#include "progression/ListPager.h"
#include "progression/NodeContent.h"

#include "platform/scene/Instantiate.h"
#include "platform/scene/Node.h"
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

void AchievementsMenu::OnStart() {
    if (list == nullptr) {
        return;
    }
    int count = static_cast<int>(Initialization::Config().achievements.size());
    int rows = count / kPerRow;
    if (auto* rect = list->Get<platform::Rect>()) {
        rect->height = kRowHeight * static_cast<float>(rows) + kRowHeight;
    }
}

void AchievementsMenu::SpritesShown(
    const std::function<void(const platform::Node&, const std::string&)>& show) const {
    platform::Node* item = list != nullptr && list->ChildCount() > 0 ? list->Child(size_t{0}) : nullptr;
    AchievementUnlocked::BadgeSprites(
        item != nullptr && item->ChildCount() > 0 ? item->Child(size_t{0}) : nullptr, show);
}

void AchievementsMenu::LoadAchievementsMenu() {
    const Data& data = Initialization::Config();
    if (!data.general.achievementsActive || list == nullptr || list->ChildCount() == 0 ||
        data.achievements.empty()) {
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
        platform::Node* frame = list->Child(i)->Child(size_t{0});
        SetSprite(frame, AchievementUnlocked::StarsSprite(achievement));
        if (frame != nullptr) {
            SetSprite(frame->Child(size_t{0}),
                      IsCompleted(achievement) ? achievement.completed : achievement.active);
        }
    }
    stopCopying = true;
    if (auto* pager = GetNode().Get<ListPager>()) {
        pager->Refresh();
    }
}

} // namespace velmora
