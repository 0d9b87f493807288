#include "progression/Rewards.h"

#include "platform/scene/TypeRegistry.h"

namespace velmora {

namespace {
const platform::Registration<Rewards> registration{"Rewards",
                                                   [](auto& t) { t.Op("GetReward", &Rewards::GetReward); }};
} // namespace

Rewards::~Rewards() {
    if (popup == this) {
        popup = nullptr;
        rewardUI = nullptr;
        rewardMenu = nullptr;
    }
}

void Rewards::OnStart() {
    popup = this;
}

void Rewards::ShowReward(int rewardAmount) {
    coinReward = true;
    reward = rewardAmount;
}

void Rewards::ShowReward(const std::string& /*message*/) {
    coinReward = false;
}

void Rewards::GetReward() {}

} // namespace velmora
