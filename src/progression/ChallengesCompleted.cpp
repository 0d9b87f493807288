#include "progression/ChallengesCompleted.h"

#include "config/Initialization.h"
#include "menus/ScreenChanger.h"
#include "menus/StartMenu.h"
#include "progression/NodeContent.h"

#include "platform/animation/Animation.h"
#include "platform/scene/Node.h"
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
    window = panel->Child(size_t{1});
}

void ChallengesCompleted::SpritesShown(
    const std::function<void(const platform::Node&, const std::string&)>& show) const {
    platform::Node* content = GetNode().ChildCount() > 1 ? GetNode().Child(size_t{1}) : nullptr;
    if (platform::Node* image = content != nullptr ? content->Find("Image Background/Image") : nullptr) {
        for (const Challenge& challenge : Initialization::Config().challenges) {
            show(*image, challenge.image);
        }
    }
}

void ChallengesCompleted::ShowChallengePanel(int i) {
    const std::vector<Challenge>& challenges = Initialization::Config().challenges;
    if (panel == nullptr || window == nullptr || i < 0 || i >= static_cast<int>(challenges.size())) {
        return;
    }
    const Challenge& challenge = challenges[static_cast<size_t>(i)];
    SetText(window->Find("Background/Name"), challenge.name);
    SetText(window->Find("Background/Description"), challenge.description);
    if (platform::Node* image = window->Find("Image Background/Image")) {
        if (auto* widget = image->Get<platform::Image>()) {
            widget->sprite = challenge.image;
        }
    }
    if (auto* anim = panel->Get<platform::Animation>()) {
        anim->Play("MenuGrow");
    }
}

void ChallengesCompleted::PlayAgain() {
    // Set before the transition plays, as a restart from the dead menu does.
    StartMenu::restarted = true;
    ScreenChanger::ToRestartAnim();
}

void ChallengesCompleted::BackToMenu() {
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
