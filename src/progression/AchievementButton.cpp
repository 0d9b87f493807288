#include "progression/AchievementButton.h"

#include "platform/scene/TypeRegistry.h"

namespace velmora {

namespace {
const platform::Registration<AchievementButton> registration{
    "AchievementButton", [](auto& t) {
        t.Field("window", &AchievementButton::window);
        t.Op("LoadAchievementPanel", &AchievementButton::LoadAchievementPanel);
    }};
} // namespace

void AchievementButton::LoadAchievementPanel() {}

} // namespace velmora
