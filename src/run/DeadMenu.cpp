/*
 * Opens the menu after a run and carries out its ways onward. The static functions hold the actual
 * work, so that code without a DeadMenu object can share it, and the registered operations forward
 * to them. StartMenu::restarted carries the player's choice across the scene reload.
 */
#include "run/DeadMenu.h"

#include "ads/AdMob.h"
#include "leaderboard/LeaderboardsMenu.h"
#include "menus/ScreenChanger.h"
#include "menus/StartMenu.h"
#include "run/Game.h"
#include "run/Highscore.h"
#include "run/Score.h"
#include "run/Tools.h"

#include "platform/animation/Animation.h"
#include "platform/scene/Node.h"
#include "platform/scene/Parts.h"
#include "platform/scene/TypeRegistry.h"

namespace velmora {

namespace {
const platform::Registration<DeadMenu> registration{"DeadMenu", [](auto& t) {
                                                        t.Op("OpenMenu", &DeadMenu::OpenMenu);
                                                        t.Op("NotRestarted", &DeadMenu::NotRestarted);
                                                        t.Op("Restart", &DeadMenu::Restart);
                                                        t.Op("BackToMenu", &DeadMenu::BackToMenu);
                                                    }};
} // namespace

void DeadMenu::OnCreate() {
    Ready();
}

// The first caller, OnCreate or OpenMenu, does the lookup; later calls only report whether the
// component is still enabled.
bool DeadMenu::Ready() {
    if (!lookedUp) {
        lookedUp = true;
        platform::Parts parts(*this);
        anim = parts.Get<platform::Animation>("");
    }
    return IsEnabled();
}

void DeadMenu::OpenMenu() {
    AdMob::ShowInterstitialAd();
    // Saved before the Ready test, so a menu that cannot show still keeps the best score.
    SaveBest();
    if (!Ready()) {
        BackToMenu(); // a menu that cannot show would leave the run's end waiting on it
        return;
    }
    anim->Play("MenuGrow");
}

void DeadMenu::SaveBest() {
    if (!Tools::challengeMode && Score::newHighscore) {
        Highscore::SaveHighscore();
        LeaderboardsMenu::UpdateLeaderboards();
    }
}

void DeadMenu::NotRestarted() {
    StartMenu::restarted = false;
}

void DeadMenu::Restart() {
    RestartRun();
}

void DeadMenu::BackToMenu() {
    LeaveToMenu();
}

void DeadMenu::RestartRun() {
    Game::RestartRun();
}

// The flag is cleared before the transition starts. Without a ScreenChanger only the flag changes.
void DeadMenu::LeaveToMenu() {
    StartMenu::restarted = false;
    if (ScreenChanger::instance != nullptr) {
        ScreenChanger::instance->ToMenuAnim();
    }
}

} // namespace velmora
