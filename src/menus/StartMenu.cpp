#include "menus/StartMenu.h"

#include "audio/GameMusic.h"
#include "config/Initialization.h"
#include "config/SavedData.h"
#include "leaderboard/LeaderboardsMenu.h"
#include "menus/MainMenu.h"
#include "menus/MenuState.h"
#include "menus/ScreenChanger.h"
#include "progression/DailyGift.h"
#include "progression/Wallet.h"
#include "run/Game.h"
#include "run/Tools.h"

#include "platform/engine/Engine.h"
#include "platform/scene/Node.h"
#include "platform/scene/Parts.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/InputField.h"

namespace velmora {

namespace {
const platform::Registration<StartMenu> registration{"StartMenu", [](auto& t) {
                                                         t.Reset(&StartMenu::ResetClassState);
                                                         t.Field("usernameUI", &StartMenu::usernameUI);
                                                         t.Field("leaderboards", &StartMenu::leaderboards);
                                                         t.Field("dailyGift", &StartMenu::dailyGift);
                                                         t.Op("SaveUsername", &StartMenu::SaveUsername);
                                                     }};

// The music, a layer below, asks through its hook whether a load goes straight into a run.
struct MusicHook {
    MusicHook() {
        GameMusic::loadsIntoARun = [] { return StartMenu::restarted; };
    }
} const musicHook;
} // namespace

void StartMenu::OnStart() {
    platform::Parts parts(*this);
    MenuState* entry = parts.Get<MenuState>("");
    parts.Field(usernameUI, "usernameUI");
    // Without its name entry the start screen is off, and the game still opens as for a known player
    // rather than waiting on an entry that cannot show.
    if (parts.Found() && SavedData::GetString(SavedData::kUsername).empty()) {
        entry->OpenMenu();
        SavedData::SetInt(SavedData::kPlayerId, -1);
        return;
    }
    if (restarted) {
        ScreenChanger::ToResumeAnim();
        // A continued run keeps the balance it started with, so its end screen counts every coin of it.
        if (!Game::continueGame) {
            MainMenu::startCoins = Wallet::GetCoins();
        }
        return;
    }
    if (Initialization::Config().general.leaderboardActive && leaderboards != nullptr) {
        leaderboards->LoadData();
    }
    if (DailyGift* gift = dailyGift != nullptr ? dailyGift : DailyGift::instance) {
        gift->CheckDailyGift();
    } else {
        ScreenChanger::ToStartAnim(); // a scene without the daily gift goes to the menu at once
    }
}

void StartMenu::SaveUsername() {
    if (!IsEnabled()) {
        return; // off: the name entry is missing
    }
    SavedData::SetString(SavedData::kUsername, usernameUI->text);
    if (leaderboards != nullptr) {
        leaderboards->LoadData();
    }
    GetEngine().LoadScene("Tutorial");
    Tools::DisplayLog("<b>(Start)</b> Player Username was set: " +
                      SavedData::GetString(SavedData::kUsername));
}

void StartMenu::ResetClassState() {
    restarted = false;
    startGame = false;
}

} // namespace velmora
