#include "progression/End.h"

#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Text.h"

namespace velmora {

namespace {
const platform::Registration<End> registration{"End", [](auto& t) {
                                                   t.Field("rewardUI", &End::rewardUI);
                                                   t.Field("scoreUI", &End::scoreUI);
                                                   t.Field("coinsUI", &End::coinsUI);
                                                   t.Field("highscoreUI", &End::highscoreUI);
                                                   t.Op("CollectBonus", &End::CollectBonus);
                                                   t.Op("DeclineBonus", &End::DeclineBonus);
                                               }};
} // namespace

void End::OnStart() {}
void End::CollectBonus() {}
void End::DeclineBonus() {}
void End::HandOver() {}

platform::Routine End::CheckAdState(int /*amount*/, int /*token*/) {
    co_return;
}

} // namespace velmora
