/*
 * Turns a list item into the selected challenge and into the contents of the detail panel. The
 * item's sibling index serves both: Down stores it in Tools::challengeNumber, and
 * LoadChallengePanel looks up the configured challenge with it. The panel's parts are found once
 * at creation and rewritten at each fill.
 */
#include "progression/ChallengesButton.h"

#include "config/Initialization.h"
#include "config/SavedData.h"
#include "config/TextIds.h"
#include "progression/ChallengesMenu.h"
#include "run/Tools.h"

#include "platform/scene/Node.h"
#include "platform/scene/Parts.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace velmora {

namespace {
const platform::Registration<ChallengesButton> registration{"ChallengesButton", [](auto& t) {
                                                                t.Field("window", &ChallengesButton::window);
                                                                t.Op("Down", &ChallengesButton::Down);
                                                                t.Op("LoadChallengePanel",
                                                                     &ChallengesButton::LoadChallengePanel);
                                                            }};
} // namespace

// Works from `window` alone, not from the parts taken in OnCreate, so it does not depend on that
// having run.
void ChallengesButton::SpritesShown(
    const std::function<void(const platform::Node&, const std::string&)>& show) const {
    const Data& data = Initialization::Config();
    if (platform::Node* state = window != nullptr ? window->Child("State") : nullptr) {
        show(*state, data.sprites.challengeComplete);
        show(*state, data.sprites.challengeActive);
    }
    if (platform::Node* image = window != nullptr ? window->Child("Image") : nullptr) {
        for (const Challenge& challenge : data.challenges) {
            show(*image, challenge.image);
        }
    }
}

void ChallengesButton::OnCreate() {
    platform::Parts parts(*this);
    if (platform::Node* panel = parts.Field(window, "window")) {
        state = parts.Get<platform::Image>(*panel, "State");
        image = parts.Get<platform::Image>(*panel, "Image");
        name = parts.Get<platform::Text>(*panel, "Name");
        description = parts.Get<platform::Text>(*panel, "Description");
    }
}

// Needs none of the panel's parts and so does not ask IsEnabled. The index is stored as it is,
// without the range check that LoadChallengePanel makes.
void ChallengesButton::Down() {
    Tools::challengeNumber = GetNode().SiblingIndex();
}

void ChallengesButton::LoadChallengePanel() {
    const Data& data = Initialization::Config();
    int i = GetNode().SiblingIndex();
    // Off: its panel lacks a part.
    if (!IsEnabled() || i < 0 || i >= static_cast<int>(data.challenges.size())) {
        return;
    }
    // From here on `i` is a valid index and the four parts can be used without null tests.
    const Challenge& challenge = data.challenges[static_cast<size_t>(i)];
    // Only a stored 1 means completed; any other value shows the active state. The key is built
    // from the name, as are the text ids below, so renaming a challenge in the configuration also
    // changes which saved result is found.
    bool completed = SavedData::GetInt(SavedData::ChallengeKey(challenge.name)) == 1;
    state->sprite = completed ? data.sprites.challengeComplete : data.sprites.challengeActive;
    image->sprite = challenge.image;
    TextIds::Show(*name, TextIds::ChallengeTitle(challenge.name), challenge.name);
    TextIds::Show(*description, TextIds::ChallengeDescription(challenge.name), challenge.description);
    // This class holds no part for the reward, so the whole panel is handed over.
    ChallengesMenu::ShowReward(window, challenge);
}

} // namespace velmora
