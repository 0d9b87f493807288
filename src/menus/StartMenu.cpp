#include "menus/StartMenu.h"

#include "audio/GameMusic.h"
#include "config/Initialization.h"
#include "config/SavedData.h"
#include "leaderboard/LeaderboardsMenu.h"
#include "menus/MainMenu.h"
#include "menus/MenuState.h"
#include "menus/Notice.h"
#include "menus/ScreenChanger.h"
#include "progression/DailyGift.h"
#include "progression/Wallet.h"
#include "run/Game.h"
#include "run/Tools.h"

#include "platform/engine/Engine.h"
#include "platform/scene/Node.h"
#include "platform/scene/Parts.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"

namespace velmora {

namespace {
const platform::Registration<StartMenu> registration{"StartMenu", [](auto& t) {
                                                         t.Reset(&StartMenu::ResetClassState);
                                                         t.Field("usernameUI", &StartMenu::usernameUI);
                                                         t.Field("leaderboards", &StartMenu::leaderboards);
                                                         t.Field("dailyGift", &StartMenu::dailyGift);
                                                         t.Field("startButton", &StartMenu::startButton);
                                                         t.Field("notice", &StartMenu::notice);
                                                         t.Op("SaveUsername", &StartMenu::SaveUsername);
                                                         t.Op("NameChanged", &StartMenu::NameChanged);
                                                     }};

// The music, a layer below, asks through its hook whether a load goes straight into a run.
struct MusicHook {
    MusicHook() {
        GameMusic::loadsIntoARun = [] { return StartMenu::restarted; };
    }
} const musicHook;

// Code points that take no room or no ink: spaces, controls, zero-width and direction marks, fillers,
// variation selectors, tags.
bool Invisible(char32_t c) {
    struct Range {
        char32_t first, last;
    };
    static constexpr Range kRanges[] = {
        {0x0000, 0x0020}, {0x007F, 0x00A0}, {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x061C, 0x061C},
        {0x115F, 0x1160}, {0x1680, 0x1680}, {0x17B4, 0x17B5},   {0x180B, 0x180F},   {0x2000, 0x200F},
        {0x2028, 0x202F}, {0x205F, 0x206F}, {0x3000, 0x3000},   {0x3164, 0x3164},   {0xFE00, 0xFE0F},
        {0xFEFF, 0xFEFF}, {0xFFA0, 0xFFA0}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
    };
    for (const Range& r : kRanges) {
        if (c >= r.first && c <= r.last) {
            return true;
        }
    }
    return false;
}
} // namespace

bool StartMenu::HasVisibleCharacter(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t length = lead < 0x80           ? 1
                              : (lead >> 5) == 0x6  ? 2
                              : (lead >> 4) == 0xE  ? 3
                              : (lead >> 3) == 0x1E ? 4
                                                    : 0;
        if (length == 0 || i + length > text.size()) {
            return false; // not UTF-8: nothing a keyboard types
        }
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            c = (c << 6) | (next & 0x3F);
        }
        if (!Invisible(c)) {
            return true;
        }
        i += length;
    }
    return false;
}

void StartMenu::NameChanged() {
    if (startButton != nullptr && usernameUI != nullptr) {
        startButton->SetInteractable(HasVisibleCharacter(usernameUI->text));
    }
}

void StartMenu::OnStart() {
    platform::Parts parts(*this);
    MenuState* entry = parts.Get<MenuState>("");
    parts.Field(usernameUI, "usernameUI");
    // Without its name entry the start screen is off, and the game still opens as for a known player
    // rather than waiting on an entry that cannot show.
    if (parts.Found() && SavedData::GetString(SavedData::kUsername).empty()) {
        NameChanged();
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
    if (!HasVisibleCharacter(usernameUI->text)) {
        if (notice != nullptr) {
            notice->Show("start.name_missing");
        }
        usernameUI->Focus(); // the player goes on typing
        return;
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
