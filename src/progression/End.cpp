/*
 * Works out what a run earned, shows it with the score, and may offer to double it for a video
 * before the dead menu opens. OnStart either raises offerOpen and opens the bonus menu, or goes
 * straight to the dead menu. While the offer is open, CollectBonus starts a video whose result
 * CheckAdState awaits, and DeclineBonus gives the bonus up. Whichever settles the offer lowers
 * offerOpen, shows the coins and opens the dead menu.
 */
#include "progression/End.h"

#include "ads/RewardedVideo.h"
#include "config/Initialization.h"
#include "config/SavedData.h"
#include "config/TextIds.h"
#include "menus/MainMenu.h"
#include "menus/MenuState.h"
#include "menus/Notice.h"
#include "progression/Wallet.h"
#include "run/DeadMenu.h"
#include "run/Highscore.h"
#include "run/Score.h"
#include "run/Tools.h"

#include "platform/engine/Engine.h"
#include "platform/scene/Node.h"
#include "platform/scene/Parts.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Text.h"

#include <string>

namespace velmora {

namespace {
const platform::Registration<End> registration{"End", [](auto& t) {
                                                   t.Field("bonusMenu", &End::bonusMenu);
                                                   t.Field("deadMenu", &End::deadMenu);
                                                   t.Field("rewardUI", &End::rewardUI);
                                                   t.Field("scoreUI", &End::scoreUI);
                                                   t.Field("coinsUI", &End::coinsUI);
                                                   t.Field("highscoreUI", &End::highscoreUI);
                                                   t.Field("newBestUI", &End::newBestUI);
                                                   t.Field("notice", &End::notice);
                                                   t.Op("CollectBonus", &End::CollectBonus);
                                                   t.Op("DeclineBonus", &End::DeclineBonus);
                                               }};

void ShowGot(platform::Text& widget, long long coins) {
    widget.SetTextId("end.got", {{"coins", std::to_string(coins)}});
}
} // namespace

// The doubled amount is computed as long long because it may not fit a 32-bit int: 1,500,000,000
// becomes 3,000,000,000.
platform::TextRef End::OfferText(int earned) {
    return {"end.bonus.offer",
            {{"coins", std::to_string(earned)}, {"doubled", std::to_string(2LL * earned)}}};
}

bool End::NewBest() {
    // The dead menu saves the best only after the end screen has shown, so the store still holds the old one.
    return !Tools::challengeMode && Score::GetScore() > SavedData::GetInt(SavedData::kHighscore);
}

// With coinsToGetBonus at 50 and a draw of 0, a run of 49 coins gets no offer and one of 50 does.
// The last test matters when that setting is negative.
bool End::BonusOffered(int draw, int bonusChance, int earned, int coinsToGetBonus) {
    // A run never "earns" fewer than 0 coins, and doubling such a count would take coins away.
    return draw == 0 && bonusChance != 0 && earned >= coinsToGetBonus && earned >= 0;
}

void End::OnStart() {
    platform::Parts parts(*this);
    parts.Field(bonusMenu, "bonusMenu");
    parts.Field(deadMenu, "deadMenu");
    parts.Field(rewardUI, "rewardUI");
    parts.Field(scoreUI, "scoreUI");
    parts.Field(coinsUI, "coinsUI");
    parts.Field(highscoreUI, "highscoreUI");
    if (!parts.Found()) {
        return;
    }
    const Data& config = Initialization::Config();
    // The wallet already holds the run's coins, so the difference from the starting balance is
    // what was earned: 260 now and 200 then gives 60.
    earnedCoins = Wallet::GetCoins() - MainMenu::startCoins;
    if (Tools::challengeMode) {
        scoreUI->text = std::to_string(Tools::challengeScore);
        // The selected number may lie outside the configured list; the goal then reads "-".
        const int n = Tools::challengeNumber;
        const bool known = n >= 0 && n < static_cast<int>(config.challenges.size());
        highscoreUI->SetTextId(
            "end.reach", {{"score", known ? std::to_string(config.challenges[static_cast<size_t>(n)].score)
                                          : std::string("-")}});
    } else {
        scoreUI->text = std::to_string(Score::GetScore());
        highscoreUI->SetTextId("end.best", {{"score", std::to_string(Highscore::GetHighscore())}});
    }
    if (newBestUI != nullptr) {
        newBestUI->SetActive(NewBest());
    }
    // Without a positive chance nothing is drawn: the draw is set to 1, which BonusOffered turns
    // down.
    const int chance = config.settings.bonusChance;
    // A chance below 0 never offers the bonus, as 0 does.
    const int draw = chance > 0 ? GetEngine().random.Range(0, chance) : 1;
    if (BonusOffered(draw, chance, earnedCoins, config.settings.coinsToGetBonus)) {
        platform::TextRef offer = OfferText(earnedCoins);
        rewardUI->SetTextId(std::move(offer.id), std::move(offer.args));
        offerOpen = true;
        bonusMenu->OpenMenu();
    } else {
        ShowGot(*coinsUI, earnedCoins);
        OpenDeadMenu();
    }
}

void End::CollectBonus() {
    if (!offerOpen) {
        return;
    }
    // Only the poll of the latest press may go on, or two routines would wait on the same offer.
    StopAllRoutines();
    videoToken = RewardedVideo::Show(videoToken); // a second press keeps a video finished unpaid
    StartRoutine(CheckAdState(earnedCoins, videoToken));
}

platform::Routine End::CheckAdState(int amount, int token) {
    RewardedVideo::Outcome outcome = RewardedVideo::Outcome::Waiting;
    co_await RewardedVideo::Poll(token, outcome);
    // The offer may have been settled during the wait, so it is checked again before anything is
    // shown or paid.
    if (!offerOpen) {
        co_return;
    }
    if (outcome == RewardedVideo::Outcome::Unfinished && notice != nullptr) {
        notice->Show(RewardedVideo::NoticeText()); // the offer stays, to watch again or decline
    }
    // Anything but a finished video leaves offerOpen raised, so both controls keep working.
    if (outcome != RewardedVideo::Outcome::Finished) {
        co_return;
    }
    // Lowered before paying, so that no other press can settle the offer again. For 60 coins
    // earned the text says 120, but only 60 are added, as the first 60 are already in the wallet.
    offerOpen = false;
    ShowGot(*coinsUI, 2LL * amount);
    Wallet::AddCoins(amount, true);
    OpenDeadMenu();
    bonusMenu->CloseMenu();
}

void End::DeclineBonus() {
    if (!offerOpen) {
        return;
    }
    offerOpen = false;
    StopAllRoutines(); // a video that finishes later pays nothing here
    ShowGot(*coinsUI, earnedCoins);
    OpenDeadMenu();
    bonusMenu->CloseMenu();
}

// deadMenu is known to be set here: OnStart calls this after its parts check, and the other
// callers need offerOpen, which only OnStart raises.
void End::OpenDeadMenu() {
    deadMenu->OpenMenu();
}

} // namespace velmora
