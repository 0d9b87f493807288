#include "progression/AchievementsMenu.h"

#include "platform/scene/TypeRegistry.h"

namespace velmora {

namespace {
const platform::Registration<AchievementsMenu> registration{"AchievementsMenu", [](auto& t) {
                                                                t.Field("list", &AchievementsMenu::list);
                                                                t.Op("LoadAchievementsMenu",
                                                                     &AchievementsMenu::LoadAchievementsMenu);
                                                            }};
} // namespace

void AchievementsMenu::OnStart() {}

void AchievementsMenu::LoadAchievementsMenu() {
    stopCopying = true;
}

} // namespace velmora
