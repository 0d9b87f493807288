#include "progression/Rewards.h"

#include "audio/GameSounds.h"
#include "config/Initialization.h"
#include "config/SavedData.h"
#include "config/TextIds.h"
#include "menus/MenuState.h"
#include "menus/ScreenChanger.h"
#include "menus/StartMenu.h"
#include "progression/Wallet.h"
#include "run/Tools.h"

#include "platform/scene/Node.h"
#include "platform/scene/Parts.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Text.h"

#include <string>

namespace velmora {

namespace {
const platform::Registration<Rewards> registration{"Rewards", [](auto& t) {
                                                       t.Reset(&Rewards::ResetClassState);
                                                       t.Op("GetReward", &Rewards::GetReward);
                                                   }};
} // namespace

Rewards::~Rewards() {
    if (popup == this) {
        popup = nullptr;
        rewardUI = nullptr;
        rewardMenu = nullptr;
    }
}

// Taken on creation, before any first activation of the load, so that the daily gift's check at the
// start screen's first activation finds the pop-up ready.
void Rewards::OnCreate() {
    platform::Parts parts(*this);
    MenuState* menu = parts.Get<MenuState>("");
    platform::Text* amount = parts.Get<platform::Text>("Window/Background/Reward");
    if (!parts.Found()) {
        return; // a reward still pending stays stored, for a scene with a whole pop-up
    }
    popup = this;
    rewardMenu = menu;
    rewardUI = amount;
    // Coins announced in an earlier scene and never collected (the game was left while the pop-up was
    // open) still belong to the player: they are paid once, here.
    PayPending();
}

void Rewards::OnQuit() {
    PayPending();
}

platform::PreferenceValues Rewards::Collected() {
    return {{SavedData::kPendingReward, 0}, {SavedData::kPendingRewardFor, std::string()}};
}

void Rewards::PayPending() {
    // The one in memory is the stored one; after a message or a kill only the store still has it.
    const int amount = coinReward ? reward : SavedData::GetInt(SavedData::kPendingReward);
    reward = 0;
    coinReward = false;
    if (amount > 0) {
        const std::string what = SavedData::GetString(SavedData::kPendingRewardFor);
        Tools::DisplayLog("<b>(Rewards)</b> Uncollected reward paid: " + std::to_string(amount) +
                          (what.empty() ? "" : " (" + what + ")"));
        Wallet::AddCoins(amount, false, Collected());
    }
}

void Rewards::ShowReward(int rewardAmount, platform::PreferenceValues taken) {
    PayPending();
    coinReward = true;
    reward = rewardAmount;
    const std::string what = taken.empty() ? std::string() : taken.front().first;
    taken.emplace_back(SavedData::kPendingReward, rewardAmount);
    taken.emplace_back(SavedData::kPendingRewardFor, what);
    SavedData::SetAll(taken);
    Open({"reward.got", {{"amount", std::to_string(rewardAmount)}}});
}

void Rewards::ShowReward(platform::TextRef message) {
    coinReward = false;
    Open(std::move(message));
}

void Rewards::Open(platform::TextRef text) {
    // A scene without the pop-up shows nothing; an announced amount stays stored as pending.
    if (popup != nullptr) {
        rewardUI->SetTextId(std::move(text.id), std::move(text.args));
    }
    GameSounds::Play(Initialization::Config().sounds.reward);
    if (popup != nullptr) {
        rewardMenu->OpenMenu();
    }
}

void Rewards::GetReward() {
    if (!coinReward) {
        return;
    }
    // Taken at the first collect: presses during the pop-up's close animation pay nothing more.
    int amount = reward;
    reward = 0;
    coinReward = false;
    Wallet::AddCoins(amount, true, Collected());
    if (StartMenu::startGame) {
        ScreenChanger::ToStartAnim();
        StartMenu::startGame = false;
    }
}

void Rewards::ResetClassState() {
    reward = 0;
    coinReward = false;
    rewardUI = nullptr;
    rewardMenu = nullptr;
    popup = nullptr;
}

} // namespace velmora
