/*
 * Runs a small state machine that starts in Driving and is moved on by Dead. Dead either ends the
 * run or offers a continue; the offer then alternates between ContinueOffered and WaitingForVideo
 * until it leads to Ending or Reloading. Routines wait across frames, so they check the state
 * again when they wake. The static flags outlive the scene reload and tell the next scene whether
 * it continues a run and whether that run may still offer a continue.
 */
#include "run/Game.h"

#include "ads/RewardedVideo.h"
#include "config/Initialization.h"
#include "menus/MenuState.h"
#include "menus/Notice.h"
#include "menus/ScreenChanger.h"
#include "menus/StartMenu.h"
#include "progression/ChallengesCompleted.h"
#include "run/SpawnTraffic.h"
#include "run/Tools.h"

#include "platform/engine/Engine.h"
#include "platform/scene/Node.h"
#include "platform/scene/Parts.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <string>

namespace velmora {

namespace {
const platform::Registration<Game> registration{"Game", [](auto& t) {
                                                    t.Field("continueMenu", &Game::continueMenu);
                                                    t.Field("countUI", &Game::countUI);
                                                    t.Field("heart", &Game::heart);
                                                    t.Field("acceptButton", &Game::acceptButton);
                                                    t.Field("notice", &Game::notice);
                                                    t.Op("ContinueGame", &Game::ContinueGame);
                                                    t.Op("DeclineContinue", &Game::DeclineContinue);
                                                    t.Op("Restart", &Game::Restart);
                                                    t.Reset(&Game::ResetClassState);
                                                }};

} // namespace

void Game::ResetClassState() {
    continueGame = false;
    firstDeath = true;
    instance = nullptr;
}

// The comparison matters for a duplicate: its removal must not clear the pointer to the registered
// controller.
Game::~Game() {
    if (instance == this) {
        instance = nullptr;
    }
}

void Game::OnCreate() {
    if (instance != nullptr && instance != this) {
        GetNode().Remove();
        return;
    }
    // Without its panel a crash has nowhere to go: the controller stays off and a crash ends nothing.
    platform::Parts parts(*this);
    parts.Field(continueMenu, "continueMenu");
    parts.Field(countUI, "countUI");
    parts.Field(heart, "heart");
    if (!parts.Found()) {
        return;
    }
    // Registered only once the required parts are found, so the static functions can use
    // instance's panel, digits and heart without testing them again.
    instance = this;
}

void Game::OnStart() {
    stopAnimation = false;
    // A journey of 1 keeps OnFrame idle until Continue sets it to 0.
    journey = 1.0f;
    startScale = {1.0f, 1.0f};
    endScale = {1.0f, 0.0f};
    SpawnTraffic::fullSpawning = true;
}

void Game::OnFrame(float dt) {
    if (stopAnimation || journey >= 1.0f) {
        return;
    }
    // At 0.1 per second the heart takes ten seconds, the same as Countdown(10). After 4 seconds
    // journey is 0.4 and the heart's height is 0.6.
    journey += 0.1f * dt;
    // The last step can carry journey past 1; without the clamp the height would turn negative for
    // that frame.
    float t = std::clamp(journey, 0.0f, 1.0f);
    heart->localScale = startScale + (endScale - startScale) * t;
}

Game::State Game::CurrentState() {
    return instance != nullptr ? instance->state : State::Driving;
}

void Game::Dead() {
    // Only the first crash of a scene decides; a scene without a run controller (the Drive scene) has
    // its own crash handling.
    if (instance == nullptr || instance->state != State::Driving) {
        return;
    }
    if (Tools::challengeMode && Tools::completed) {
        instance->state = State::ChallengeCompleted;
        // The run is over here too: the next run may offer a continue again.
        firstDeath = true;
        ChallengesCompleted::ShowChallengePanel(Tools::challengeNumber);
    } else if (firstDeath) {
        Continue();
    } else {
        End();
        // The flag is false only during a run that was continued. That run is now over, so the
        // next one may offer a continue again.
        firstDeath = true;
    }
}

void Game::Continue() {
    int chance = Initialization::Config().settings.continueChance;
    // A chance of 0 or less turns offers off and is tested first, so Range is not asked for an
    // empty range. Otherwise a draw of 0 makes the offer.
    if (chance <= 0 || instance->GetEngine().random.Range(0, chance) != 0) {
        End();
        return;
    }
    // Set before the countdown starts, because Countdown stops by itself when it wakes in any
    // other state.
    instance->state = State::ContinueOffered;
    instance->StartRoutine(Countdown(10));
    instance->journey = 0.0f;
    instance->heart->localScale = instance->startScale;
    instance->continueMenu->OpenMenu();
    Tools::DisplayLog("<b>(Game)</b> Continue offered.");
}

// Each step handles one number and starts a new routine for the next. From 10 that makes ten waits
// of one second; after the wait on 1 the run ends, so 0 is not shown.
platform::Routine Game::Countdown(int i) {
    if (instance == nullptr) {
        co_return;
    }
    instance->countUI->text = std::to_string(i);
    instance->secondsLeft = i;
    co_await platform::Seconds(1.0f);
    // During the wait the controller may have been destroyed or the offer answered; either way
    // this step must not end the run.
    if (instance == nullptr || instance->state != State::ContinueOffered) {
        co_return;
    }
    if (i <= 1) {
        End();
    } else {
        instance->StartRoutine(Countdown(i - 1));
    }
}

void Game::ContinueGame() {
    if (state != State::ContinueOffered) {
        return;
    }
    state = State::WaitingForVideo;
    stopAnimation = true;
    // Stops the countdown. It has to come before CheckAdState is started, or it would stop the
    // poll as well.
    StopAllRoutines();
    if (acceptButton != nullptr) {
        acceptButton->SetInteractable(false); // one video at a time; the decline control stays
    }
    videoToken = RewardedVideo::Show();
    StartRoutine(CheckAdState());
}

void Game::DeclineContinue() {
    if (state != State::ContinueOffered && state != State::WaitingForVideo) {
        return;
    }
    stopAnimation = true;
    // Stops whichever routine is running, the countdown or the wait for the video, so neither acts
    // after the run has ended.
    StopAllRoutines();
    Tools::DisplayLog("<b>(Game)</b> Continue declined.");
    End();
}

platform::Routine Game::CheckAdState() {
    RewardedVideo::Outcome outcome = RewardedVideo::Outcome::Waiting;
    // The token ties the wait to this request, and Poll leaves its result in outcome.
    co_await RewardedVideo::Poll(videoToken, outcome);
    if (state != State::WaitingForVideo) {
        co_return;
    }
    if (outcome == RewardedVideo::Outcome::Unfinished) {
        // The offer comes back as it stood: the player may watch again or decline.
        state = State::ContinueOffered;
        stopAnimation = false;
        if (acceptButton != nullptr) {
            acceptButton->SetInteractable(true);
        }
        if (notice != nullptr) {
            notice->Show(RewardedVideo::NoticeText());
        }
        Tools::DisplayLog("<b>(Game)</b> The video paid nothing; the continue is offered again.");
        // The number that was showing gets a full second again: an offer accepted at 7 resumes at
        // 7. The lower bound of 1 keeps the countdown from starting at 0.
        StartRoutine(Countdown(std::max(secondsLeft, 1)));
        co_return;
    }
    if (outcome != RewardedVideo::Outcome::Finished) {
        co_return; // another request took over: the panel stays, and its decline control with it
    }
    state = State::Reloading;
    // Both flags must be set before the reload: the next scene reads continueGame, and a false
    // firstDeath sends its next crash straight to End.
    firstDeath = false;
    continueGame = true;
    Tools::DisplayLog("<b>(Game)</b> Continuing the run.");
    Restart();
}

// Without a ScreenChanger the state still becomes Ending, so later crashes stay ignored, but no
// transition plays.
void Game::End() {
    if (instance != nullptr) {
        instance->state = State::Ending;
    }
    if (ScreenChanger::instance != nullptr) {
        ScreenChanger::instance->ToEndAnim();
    }
}

void Game::RestartRun() {
    // Set before the transition plays: a clip whose reload step fires at once must already see it.
    StartMenu::restarted = true;
    ScreenChanger::ToRestartAnim();
}

} // namespace velmora
