#include "progression/ChallengesMenu.h"

#include "platform/scene/TypeRegistry.h"

namespace velmora {

namespace {
const platform::Registration<ChallengesMenu> registration{"ChallengesMenu", [](auto& t) {
                                                              t.Field("list", &ChallengesMenu::list);
                                                              t.Op("StartChallenge",
                                                                   &ChallengesMenu::StartChallenge);
                                                              t.Op("Reward", &ChallengesMenu::Reward);
                                                          }};
} // namespace

ChallengesMenu::~ChallengesMenu() {
    if (instance == this) {
        instance = nullptr;
    }
}

void ChallengesMenu::OnCreate() {
    instance = this;
}

void ChallengesMenu::OnStart() {}

void ChallengesMenu::StartChallenge() {}

void ChallengesMenu::Reward() {}

void ChallengesMenu::FillItem(int /*i*/) {}

} // namespace velmora
