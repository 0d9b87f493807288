/*
 * Leads the player out of the game through one or two dialogs. OpenMenu picks the star rating or
 * the exit dialog from the settings and the saved kRateGame value; RateGame or NotNow then answers
 * the rating, and Quit closes the exit dialog and starts the exit transition. The `rating` flag
 * ties these calls together: it is set just before the rate dialog opens and cleared by the first
 * answer, so later presses change nothing.
 */
#include "progression/ExitMenu.h"

#include "config/Initialization.h"
#include "config/SavedData.h"
#include "menus/MenuState.h"
#include "menus/ScreenChanger.h"
#include "progression/Rewards.h"
#include "progression/Social.h"
#include "run/Tools.h"

#include "platform/scene/Node.h"
#include "platform/scene/Parts.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/UrlEscape.h"

namespace velmora {

namespace {
const platform::Registration<ExitMenu> registration{"ExitMenu", [](auto& t) {
                                                        t.Reset(&ExitMenu::ResetClassState);
                                                        t.Field("rateMenu", &ExitMenu::rateMenu);
                                                        t.Field("exitMenu", &ExitMenu::exitMenu);
                                                        t.Field("mark", &ExitMenu::mark);
                                                        t.Op("OpenMenu", &ExitMenu::OpenMenu);
                                                        t.Op("RateGame", &ExitMenu::RateGame);
                                                        t.Op("NotNow", &ExitMenu::NotNow);
                                                        t.Op("Quit", &ExitMenu::Quit);
                                                    }};

} // namespace

void ExitMenu::OnCreate() {
    platform::Parts parts(*this);
    parts.Field(rateMenu, "rateMenu");
    parts.Field(exitMenu, "exitMenu");
}

// The name is escaped because it becomes the value of a query parameter, where a raw & would start
// a new one.
std::string ExitMenu::StoreAddress(const std::string& productName) {
    return "https://play.google.com/store/apps/details?id=" + platform::EscapeUrl(productName);
}

std::string ExitMenu::StoreDeepLink(const std::string& productName) {
    return "market://details?id=" + platform::EscapeUrl(productName);
}

void ExitMenu::OpenMenu() {
    if (!IsEnabled()) {
        return; // off: a part is missing
    }
    const Settings& settings = Initialization::Config().settings;
    // The rating goes back to five stars whenever the way out is opened, so a choice from an
    // earlier visit does not carry over.
    stars = 4;
    if (!settings.rateActive || SavedData::GetInt(SavedData::kRateGame) != 0) {
        exitMenu->OpenMenu();
        return;
    }
    rating = true;
    rateMenu->OpenMenu();
    if (settings.getRateReward) {
        Social::ShowMarkAmount(mark, settings.rateRewardAmount);
    }
}

void ExitMenu::RateGame() {
    if (!rating) {
        return; // a second press while the dialog closes
    }
    rating = false;
    const Settings& settings = Initialization::Config().settings;
    const bool alreadyPaid = SavedData::GetInt(SavedData::kRateGame) != 0;
    // `stars` is an index while minStars counts stars, hence the minus one: with minStars 4, index
    // 3 (four stars) is liked and index 2 is not.
    const bool liked = stars >= settings.minStars - 1;
    const bool pays = liked && settings.getRateReward && !alreadyPaid;
    // Recorded before anything is paid, or in the write that announces the reward: the rating is asked
    // once and pays once.
    if (!pays) {
        SavedData::SetInt(SavedData::kRateGame, 1);
    }
    rateMenu->CloseMenu();
    if (!liked) {
        Tools::DisplayLog("<b>(Rate)</b> Rated " + std::to_string(stars + 1) + " stars.");
        exitMenu->OpenMenu();
        return;
    }
    // A store page that could not open earns nothing: the rating is asked again another time.
    if (Social::OpenAddress(StoreAddress(settings.productName)) && pays) {
        Rewards::ShowReward(settings.rateRewardAmount, {{SavedData::kRateGame, 1}});
        Social::CloseMarkOf(mark);
    }
}

void ExitMenu::Quit() {
    if (!IsEnabled()) {
        return;
    }
    exitMenu->CloseMenu();
    // Without a ScreenChanger the dialog still closes, but no transition follows.
    if (ScreenChanger::instance != nullptr) {
        ScreenChanger::instance->ToExitAnim();
    }
}

void ExitMenu::NotNow() {
    if (!rating) {
        return;
    }
    rating = false;
    rateMenu->CloseMenu();
    exitMenu->OpenMenu();
}

void ExitMenu::ResetClassState() {
    stars = 4;
}

} // namespace velmora
