/*
 * Plays one full-screen transition at a time and carries out the scene changes its clip asks for.
 * A request goes through Play, which refuses it while Busy; the clip's events then call the step
 * methods, each counting itself off through StepFired before it swaps screens, enables the
 * controls, or restarts, leaves or loads. The static `instance` and `anim` are published together
 * in OnCreate once the required parts are found, so a non-null `instance` means the animation is
 * there too.
 */
#include "menus/ScreenChanger.h"

#include "ads/AdMob.h"
#include "run/PlayerController.h"
#include "run/Tools.h"

#include "platform/animation/Animation.h"
#include "platform/engine/Engine.h"
#include "platform/scene/Node.h"
#include "platform/scene/Parts.h"
#include "platform/scene/TypeRegistry.h"

namespace velmora {

namespace {
const platform::Registration<ScreenChanger> registration{
    "ScreenChanger", [](auto& t) {
        t.Reset(&ScreenChanger::ResetClassState);
        t.Field("menu", &ScreenChanger::menu);
        t.Field("game", &ScreenChanger::game);
        t.Field("end", &ScreenChanger::end);
        t.Field("curtain", &ScreenChanger::curtain);
        t.Op("ToStartAnim", &ScreenChanger::ToStartAnimControl);
        t.Op("ToResumeAnim", &ScreenChanger::ToResumeAnimControl);
        t.Op("ToRestartAnim", &ScreenChanger::ToRestartAnimControl);
        t.Op("ToGameAnim", &ScreenChanger::ToGameAnim);
        t.Op("ToMenuAnim", &ScreenChanger::ToMenuAnim);
        t.Op("ToEndAnim", &ScreenChanger::ToEndAnim);
        t.Op("ToExitAnim", &ScreenChanger::ToExitAnim);
        t.Op("ToTutorialAnim", &ScreenChanger::ToTutorialAnim);
        t.Op("ToGame", &ScreenChanger::ToGame);
        t.Op("EnableControls", &ScreenChanger::EnableControls);
        t.Op("ToEnd", &ScreenChanger::ToEnd);
        t.Op("ToMenu", &ScreenChanger::ToMenu);
        t.Op("ToExit", &ScreenChanger::ToExit);
        t.Op("ToTutorial", &ScreenChanger::ToTutorial);
    }};

// How many step events each clip fires (the clips are scene data; these counts are their contract).
constexpr int kToGameSteps = 2; // ToGame, then EnableControls
constexpr int kOneStep = 1;
} // namespace

ScreenChanger::~ScreenChanger() {
    // A changer that is not the published one must leave the pointers alone, since they belong to
    // another.
    if (instance == this) {
        instance = nullptr;
        anim = nullptr;
    }
}

void ScreenChanger::OnCreate() {
    platform::Parts parts(*this);
    platform::Animation* clips = parts.Get<platform::Animation>("");
    parts.Field(menu, "menu");
    parts.Field(game, "game");
    parts.Field(end, "end");
    if (!parts.Found()) {
        return; // no transitions: the scene stays where it is
    }
    instance = this;
    anim = clips;
}

void ScreenChanger::OnStart() {
    pendingSteps = 0;
    playing.clear();
    // The opening pose: the first frame of "ToStart", held until someone plays a transition.
    anim->Play("ToStart");
    // Applies the clip's first frame at once; the stop on the next line would otherwise come
    // before the pose was written. This goes round Play, so no steps are pending and the first
    // real transition is not refused.
    anim->Sample();
    anim->Stop("ToStart");
}

bool ScreenChanger::Busy() const {
    // Both halves matter. A clip that has fired its last step may be replaced while it still plays
    // out, and a clip that stopped early does not block later requests with steps it will not
    // fire. For "ToGame" the count goes 2, then 1 after ToGame (still busy), then 0 after
    // EnableControls (free).
    return pendingSteps > 0 && anim->IsPlaying(playing);
}

void ScreenChanger::OnFrame(float /*dt*/) {
    AdMob::CoverBanner(InTransition());
}

bool ScreenChanger::InTransition() {
    if (instance == nullptr) {
        return false;
    }
    return anim->IsPlaying() || (instance->curtain != nullptr && instance->curtain->IsPlaying());
}

bool ScreenChanger::Play(const std::string& clip, int steps) {
    // Off (a part is missing): the controls bound to the transitions play nothing.
    if (!IsEnabled()) {
        return false;
    }
    if (Busy()) {
        Tools::DisplayLog("<b>(ScreenChanger)</b> " + clip + " ignored: " + playing + " is under way.");
        return false;
    }
    playing = clip;
    pendingSteps = steps;
    anim->Play(clip);
    return true;
}

void ScreenChanger::StepFired() {
    // The steps are registered operations and can be called with none pending; the count stays at
    // 0 then, because a negative one would throw off nothing but its meaning as steps left.
    if (pendingSteps > 0) {
        --pendingSteps;
    }
}

void ScreenChanger::ToStartAnim() {
    if (instance != nullptr) {
        // Zero steps: this clip never makes the changer busy, so another transition can replace it
        // at any moment.
        instance->Play("ToStart", 0);
    }
}

void ScreenChanger::ToResumeAnim() {
    if (instance != nullptr) {
        instance->Play("ToResume", kToGameSteps);
    }
}

void ScreenChanger::ToRestartAnim() {
    if (instance != nullptr) {
        // Shares the "ToMenu" clip with ToMenuAnim, so both end in the ToMenu step, which restarts
        // the game.
        instance->Play("ToMenu", kOneStep);
    }
}

void ScreenChanger::ToGameAnim() {
    Play("ToGame", kToGameSteps);
}

void ScreenChanger::ToMenuAnim() {
    Play("ToMenu", kOneStep);
}

void ScreenChanger::ToEndAnim() {
    Play("ToEnd", kOneStep);
}

void ScreenChanger::ToExitAnim() {
    Play("ToExit", kOneStep);
}

void ScreenChanger::ToTutorialAnim() {
    Play("ToTutorial", kOneStep);
}

void ScreenChanger::ToGame() {
    StepFired();
    menu->SetActive(false);
    game->SetActive(true);
    PlayerController::ResetPosition();
}

void ScreenChanger::EnableControls() {
    StepFired();
    PlayerController::EnableControls();
}

void ScreenChanger::ToEnd() {
    StepFired();
    game->SetActive(false);
    end->SetActive(true);
}

void ScreenChanger::ToMenu() {
    StepFired();
    Tools::RestartGame();
}

void ScreenChanger::ToExit() {
    StepFired();
    Tools::ExitGame();
}

void ScreenChanger::ToTutorial() {
    StepFired();
    GetEngine().LoadScene("Tutorial");
}

void ScreenChanger::ResetClassState() {
    instance = nullptr;
    anim = nullptr;
}

} // namespace velmora
