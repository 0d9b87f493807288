#include "progression/ChallengesButton.h"

#include "platform/scene/TypeRegistry.h"

namespace velmora {

namespace {
const platform::Registration<ChallengesButton> registration{"ChallengesButton", [](auto& t) {
                                                                t.Field("window", &ChallengesButton::window);
                                                                t.Op("Down", &ChallengesButton::Down);
                                                                t.Op("LoadChallengePanel",
                                                                     &ChallengesButton::LoadChallengePanel);
                                                            }};
} // namespace

void ChallengesButton::Down() {}

void ChallengesButton::LoadChallengePanel() {}

} // namespace velmora
