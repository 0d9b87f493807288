#include "progression/ChallengesCompleted.h"

#include "platform/scene/Node.h"
#include "platform/scene/TypeRegistry.h"

namespace velmora {

namespace {
const platform::Registration<ChallengesCompleted> registration{"ChallengesCompleted"};
} // namespace

ChallengesCompleted::~ChallengesCompleted() {
    if (live == this) {
        live = nullptr;
        panel = nullptr;
        window = nullptr;
    }
}

void ChallengesCompleted::OnStart() {
    live = this;
    panel = &GetNode();
    window = panel->Child(1);
}

void ChallengesCompleted::ShowChallengePanel(int /*i*/) {}

} // namespace velmora
