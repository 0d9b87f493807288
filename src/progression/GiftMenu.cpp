#include "progression/GiftMenu.h"

#include "platform/animation/Animation.h"
#include "platform/scene/Node.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Text.h"

#include <cstdio>

namespace velmora {

namespace {
const platform::Registration<GiftMenu> registration{"GiftMenu", [](auto& t) {
                                                        t.Field("getReward", &GiftMenu::getReward);
                                                        t.Field("adReward", &GiftMenu::adReward);
                                                        t.Field("doubleReward", &GiftMenu::doubleReward);
                                                        t.Field("giftTimerUI", &GiftMenu::giftTimerUI);
                                                        t.Field("frameAnim", &GiftMenu::frameAnim);
                                                        t.Op("Open", &GiftMenu::Open);
                                                        t.Op("Reward", &GiftMenu::Reward);
                                                        t.Op("AdReward", &GiftMenu::AdReward);
                                                        t.Op("SetDoubleAdReward",
                                                             &GiftMenu::SetDoubleAdReward);
                                                    }};
} // namespace

GiftMenu::~GiftMenu() {
    if (instance == this) {
        instance = nullptr;
    }
}

void GiftMenu::OnCreate() {
    instance = this;
}

void GiftMenu::OnStart() {}

void GiftMenu::Open() {}
void GiftMenu::Reward() {}
void GiftMenu::AdReward() {}
void GiftMenu::SetDoubleAdReward() {}
void GiftMenu::ResetTimer() {}
void GiftMenu::SetControlsState(bool /*state*/) {}
void GiftMenu::RequestVideo(int /*factor*/) {}
void GiftMenu::Pay(int /*factor*/) {}

platform::Routine GiftMenu::CheckAdState(int /*factor*/, int /*token*/) {
    co_return;
}

std::string GiftMenu::TimerText(float seconds) {
    long t = seconds > 0.0f ? static_cast<long>(seconds) : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", t / 3600, t / 60 % 60, t % 60);
    return text;
}

} // namespace velmora
