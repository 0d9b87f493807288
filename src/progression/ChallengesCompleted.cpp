/*
 * Shows the panel for a completed challenge and handles the two ways out of it. OnStart gathers
 * the parts and, only when none is missing, publishes the component through the static pointers.
 * ShowChallengePanel is static and works through `live`, so it does nothing before that or after
 * the destructor has cleared it. Both exits set StartMenu::restarted before they ask ScreenChanger
 * for a transition.
 */
#include "progression/ChallengesCompleted.h"

#include "config/Initialization.h"
#include "config/TextIds.h"
#include "menus/ScreenChanger.h"
#include "menus/StartMenu.h"
#include "progression/ChallengesMenu.h"

#include "platform/animation/Animation.h"
#include "platform/scene/Node.h"
#include "platform/scene/Parts.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace velmora {

namespace {
const platform::Registration<ChallengesCompleted> registration{
    "ChallengesCompleted", [](auto& t) {
        t.Reset(&ChallengesCompleted::ResetClassState);
        t.Op("PlayAgain", &ChallengesCompleted::PlayAgain);
        t.Op("BackToMenu", &ChallengesCompleted::BackToMenu);
    }};
} // namespace

// The statics are cleared only while they still belong to this component, so that a panel
// registered later keeps its own.
ChallengesCompleted::~ChallengesCompleted() {
    if (live == this) {
        live = nullptr;
        panel = nullptr;
        window = nullptr;
    }
}

void ChallengesCompleted::OnStart() {
    platform::Parts parts(*this);
    anim = parts.Get<platform::Animation>("");
    platform::Node* second = parts.Child(1);
    if (second != nullptr) {
        name = parts.Get<platform::Text>(*second, "Background/Name");
        description = parts.Get<platform::Text>(*second, "Background/Description");
        image = parts.Get<platform::Image>(*second, "Image Background/Image");
    }
    if (!parts.Found()) {
        return;
    }
    // Set only after the check above, because ShowChallengePanel uses the parts of `live` without
    // null tests.
    live = this;
    panel = &GetNode();
    window = second;
}

void ChallengesCompleted::SpritesShown(
    const std::function<void(const platform::Node&, const std::string&)>& show) const {
    // Searches the node tree rather than using the `image` member, which is null until OnStart has
    // run.
    platform::Node* content = GetNode().ChildCount() > 1 ? GetNode().Child(size_t{1}) : nullptr;
    if (platform::Node* image = content != nullptr ? content->Find("Image Background/Image") : nullptr) {
        for (const Challenge& challenge : Initialization::Config().challenges) {
            show(*image, challenge.image);
        }
    }
}

void ChallengesCompleted::ShowChallengePanel(int i) {
    const std::vector<Challenge>& challenges = Initialization::Config().challenges;
    // Without a registered panel the request is dropped; unlike an achievement's announcement, it
    // is not queued for a later scene.
    if (live == nullptr || i < 0 || i >= static_cast<int>(challenges.size())) {
        return;
    }
    const Challenge& challenge = challenges[static_cast<size_t>(i)];
    TextIds::Show(*live->name, TextIds::ChallengeTitle(challenge.name), challenge.name);
    TextIds::Show(*live->description, TextIds::ChallengeDescription(challenge.name), challenge.description);
    live->image->sprite = challenge.image;
    // Here the reward belongs to "Background", the node that also holds the name and description,
    // whereas ChallengesButton passes its whole window.
    ChallengesMenu::ShowReward(window != nullptr ? window->Child("Background") : nullptr, challenge);
    // Played last, so that the panel appears with the new challenge already filled in.
    live->anim->Play("MenuGrow");
}

void ChallengesCompleted::PlayAgain() {
    // Set before the transition plays, as a restart from the dead menu does.
    StartMenu::restarted = true;
    ScreenChanger::ToRestartAnim();
}

void ChallengesCompleted::BackToMenu() {
    // Cleared before the test below, so that a true left by PlayAgain does not survive even when
    // there is no ScreenChanger to play the transition.
    StartMenu::restarted = false;
    if (ScreenChanger::instance != nullptr) {
        ScreenChanger::instance->ToMenuAnim();
    }
}

void ChallengesCompleted::ResetClassState() {
    panel = nullptr;
    window = nullptr;
    live = nullptr;
}

} // namespace velmora
