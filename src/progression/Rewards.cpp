#include "progression/Rewards.h"

#include "audio/GameSounds.h"
#include "config/Initialization.h"
#include "config/Tools.h"
#include "menus/MenuState.h"
#include "menus/ScreenChanger.h"
#include "menus/StartMenu.h"
#include "progression/Wallet.h"

#include "platform/scene/Node.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Text.h"

#include <string>

namespace velmora {

namespace {
const platform::Registration<Rewards> registration{"Rewards",
                                                   [](auto& t) { t.Op("GetReward", &Rewards::GetReward); }};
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
    popup = this;
    rewardMenu = GetNode().Get<MenuState>();
    platform::Node* amount = GetNode().Find("Window/Background/Reward");
    rewardUI = amount != nullptr ? amount->Get<platform::Text>() : nullptr;
    // Coins announced in an earlier scene and never collected (the game was left while the pop-up was
    // open) still belong to the player: they are paid once, here.
    PayPending();
}

void Rewards::OnQuit() {
    PayPending();
}

void Rewards::PayPending() {
    if (coinReward && reward > 0) {
        int amount = reward;
        reward = 0;
        coinReward = false;
        Tools::DisplayLog("<b>(Rewards)</b> Uncollected reward paid: " + std::to_string(amount));
        Wallet::AddCoins(amount, false);
    }
}

void Rewards::ShowReward(int rewardAmount) {
    coinReward = true;
    reward = rewardAmount;
    Open("You got: " + std::to_string(rewardAmount));
}

void Rewards::ShowReward(const std::string& message) {
    coinReward = false;
    Open(message);
}

void Rewards::Open(const std::string& text) {
    if (rewardUI != nullptr) {
        rewardUI->text = text;
    }
    GameSounds::Play(Initialization::Config().sounds.reward);
    if (rewardMenu != nullptr) {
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
    Wallet::AddCoins(amount, true);
    if (StartMenu::startGame) {
        ScreenChanger::ToStartAnim();
        StartMenu::startGame = false;
    }
}

} // namespace velmora
