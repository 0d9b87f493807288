#include "progression/DailyGift.h"

#include "platform/scene/Node.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Text.h"

namespace velmora {

namespace {
const platform::Registration<DailyGift> registration{"DailyGift", [](auto& t) {
                                                         t.Field("getDoubleReward",
                                                                 &DailyGift::getDoubleReward);
                                                         t.Field("reward", &DailyGift::reward);
                                                         t.Op("CheckDailyGift", &DailyGift::CheckDailyGift);
                                                         t.Op("Reward", &DailyGift::Reward);
                                                         t.Op("DoubleAdReward", &DailyGift::DoubleAdReward);
                                                     }};
} // namespace

void DailyGift::OnStart() {}
void DailyGift::CheckDailyGift() {}
void DailyGift::OpenDailyGift() {}
void DailyGift::Reward() {}
void DailyGift::DoubleAdReward() {}

platform::Routine DailyGift::CheckAdState(int /*factor*/, int /*token*/) {
    co_return;
}

} // namespace velmora
