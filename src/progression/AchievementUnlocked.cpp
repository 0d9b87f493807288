#include "progression/AchievementUnlocked.h"

#include "platform/scene/Node.h"
#include "platform/scene/TypeRegistry.h"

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

void AchievementUnlocked::ShowAchievementUnlocked(int /*i*/) {}

} // namespace velmora
