/*
 * Turns the back key and the menu's controls into pause, resume, restart and home. CanPause asks
 * the vehicle whether a pause may begin, and MenuActs whether the open menu may still act.
 * PauseGame and ResumeGame mirror each other step by step: menu, music, flags, then vehicle speed.
 * Restart and home hand over to DeadMenu without clearing the pause flags.
 */
#include "run/Pause.h"

#include "audio/GameMusic.h"
#include "menus/MenuState.h"
#include "run/DeadMenu.h"
#include "run/PlayerController.h"
#include "run/Tools.h"

#include "platform/engine/Engine.h"
#include "platform/scene/Parts.h"
#include "platform/scene/TypeRegistry.h"

namespace velmora {

namespace {
const platform::Registration<Pause> registration{"Pause", [](auto& t) {
                                                     t.Field("pause", &Pause::pause);
                                                     t.Field("music", &Pause::music);
                                                     t.Op("PauseGame", &Pause::PauseGame);
                                                     t.Op("ResumeGame", &Pause::ResumeGame);
                                                     t.Op("RestartGame", &Pause::RestartGame);
                                                     t.Op("HomeGame", &Pause::HomeGame);
                                                     t.Reset(&Pause::ResetClassState);
                                                 }};
} // namespace

void Pause::ResetClassState() {
    pauseGame = false;
    pauseActive = false;
    instance = nullptr;
}

Pause::~Pause() {
    if (instance == this) {
        instance = nullptr;
    }
}

void Pause::OnCreate() {
    platform::Parts parts(*this);
    parts.Field(pause, "pause");
    parts.Field(music, "music");
    if (!parts.Found()) {
        return;
    }
    instance = this;
}

void Pause::OnStart() {
    pauseActive = false;
    leaving = false;
}

void Pause::OnFrame(float /*dt*/) {
    if (!GetEngine().input.backKeyDown) {
        return;
    }
    // One key press does one thing, so the open menu is tried first. Once the run is being left,
    // pauseActive is still true and MenuActs is false, so the key neither resumes nor pauses
    // again.
    if (MenuActs()) {
        ResumeGame();
    } else if (!pauseActive && CanPause()) {
        PauseGame();
        Tools::DisplayLog("<b>(Game)</b> Pause Game(Android).");
    }
}

bool Pause::MenuActs() const {
    return IsEnabled() && pauseActive && !leaving;
}

bool Pause::CanPause() {
    const PlayerController* pc = PlayerController::playerController;
    return pc != nullptr && pc->ControlsEnabled() && !pc->HasCrashed();
}

void Pause::PauseGame() {
    // Off (a part is missing): its control pauses nothing.
    if (!IsEnabled() || pauseActive || !CanPause()) {
        return;
    }
    pause->OpenMenu();
    music->StartPauseMusic();
    pauseActive = true;
    pauseGame = true;
    PlayerController::StopSpeed();
}

void Pause::ResumeGame() {
    if (!MenuActs()) {
        return;
    }
    pause->CloseMenu();
    music->StartGameMusic();
    pauseActive = false;
    pauseGame = false;
    // The speed is worked out afresh by ResetSpeed, not restored, so a boost cut off by the pause
    // does not come back.
    if (PlayerController::playerController != nullptr) {
        PlayerController::playerController->ResetSpeed();
    }
}

void Pause::RestartGame() {
    if (!MenuActs()) {
        return;
    }
    // Raised before anything else so that a second press, on either control or the back key, fails
    // MenuActs and cannot start a second save and transition.
    leaving = true;
    DeadMenu::SaveBest();
    DeadMenu::RestartRun();
}

void Pause::HomeGame() {
    if (!MenuActs()) {
        return;
    }
    leaving = true;
    DeadMenu::SaveBest();
    DeadMenu::LeaveToMenu();
}

} // namespace velmora
