#include "progression/Wallet.h"

#include "config/SavedData.h"
#include "progression/Saturating.h"
#include "run/Tools.h"

#include "platform/animation/Animation.h"
#include "platform/scene/Node.h"
#include "platform/scene/Parts.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <string>

namespace velmora {

namespace {
const platform::Registration<Wallet> registration{"Wallet", [](auto& t) {
                                                      t.Reset(&Wallet::ResetClassState);
                                                      t.Field("badge", &Wallet::badge);
                                                      t.Field("icon", &Wallet::icon);
                                                      t.Field("raiseBefore", &Wallet::raiseBefore);
                                                  }};

constexpr float kCountUpTime = 0.5f;

// A total the store could not write yet is reported as such (the store keeps it and retries).
std::string NotStoredNote() {
    return SavedData::IsStored(SavedData::kWallet) ? "" : " (not saved yet)";
}

// The stored balance; one below 0 (never written by the game) reads as 0, logged the first time it is met.
int StoredBalance() {
    const int stored = SavedData::GetInt(SavedData::kWallet);
    if (stored >= 0) {
        return stored;
    }
    if (!Wallet::negativeLogged) {
        Wallet::negativeLogged = true;
        Tools::DisplayLog("<b>(Wallet)</b> Stored balance " + std::to_string(stored) +
                          " is below 0; it reads as 0.");
    }
    return 0;
}
} // namespace

Wallet::~Wallet() {
    if (wallet == this) {
        wallet = nullptr;
        coinsUI = nullptr;
        anim = nullptr;
    }
}

void Wallet::OnCreate() {
    wallet = this;
    // Read already here: a first activation earlier in the tree may ask for the balance.
    coins = StoredBalance();
}

void Wallet::OnStart() {
    platform::Parts parts(*this);
    platform::Text* text = parts.Get<platform::Text>("");
    if (!parts.Found()) {
        return; // the balance is still kept and saved; this scene shows none
    }
    coinsUI = text;
    anim = GetNode().Get<platform::Animation>();
    coins = StoredBalance();
    ShowBalance(coins);
}

void Wallet::EnsureLoaded() {
    if (wallet == nullptr) {
        coins = StoredBalance();
    }
}

int Wallet::GetCoins() {
    EnsureLoaded();
    return coins;
}

void Wallet::ShowBalance(int value) {
    if (coinsUI != nullptr) {
        coinsUI->text = std::to_string(value);
    }
}

void Wallet::AddCoins(int n, bool animation, platform::PreferenceValues alongside) {
    if (n < 0) {
        Tools::DisplayLog("<b>(Wallet)</b> Ignored a credit of " + std::to_string(n) + " coins.");
        SavedData::SetAll(alongside);
        return;
    }
    EnsureLoaded();
    int start = coins;
    coins = SaturatingAdd(start, n);
    alongside.emplace_back(SavedData::kWallet, coins);
    SavedData::SetAll(alongside);
    if (animation && wallet != nullptr && wallet->IsLive()) {
        wallet->StartRoutine(wallet->DisplayCoins(start, coins));
    } else {
        ShowBalance(coins);
    }
    Tools::AchievementIncrease("My First Earnings!", n);
    Tools::AchievementIncrease("Getting Richer!", n);
    Tools::AchievementIncrease("I'm Rich!", n);
    Tools::DisplayLog("<b>(Wallet)</b> Coins added: " + std::to_string(n) +
                      " Total: " + std::to_string(coins) + NotStoredNote());
}

bool Wallet::RemoveCoins(int n, platform::PreferenceValues alongside) {
    EnsureLoaded();
    // The balance is never spent down to exactly 0: an amount equal to it is refused, as the garage does.
    if (n >= coins) {
        Tools::DisplayLog("<b>(Wallet)</b> Not enough money in player wallet.");
        return false;
    }
    if (n < 0) {
        Tools::DisplayLog("<b>(Wallet)</b> Ignored a debit of " + std::to_string(n) + " coins.");
        return false;
    }
    coins -= n;
    alongside.emplace_back(SavedData::kWallet, coins);
    SavedData::SetAll(alongside);
    ShowBalance(coins);
    Tools::DisplayLog("<b>(Wallet)</b> Coins removed: " + std::to_string(n) +
                      " Total: " + std::to_string(coins) + NotStoredNote());
    return true;
}

platform::Routine Wallet::DisplayCoins(int startCoins, int endCoins) {
    // Counted in 64 bits: a balance at the largest int must not wrap when the last step passes it.
    long long shown = startCoins;
    long long end = endCoins;
    long long credit = end - startCoins;
    // A credit of 0 shows the balance for one frame.
    float wait = credit > 0 ? kCountUpTime / static_cast<float>(credit) : 0.0f;
    if (anim != nullptr) {
        anim->Play("StartAddCoins");
    }
    Raise();
    while (shown <= end) {
        if (shown < end - 5 && credit > 200) {
            shown += 5;
            ShowBalance(static_cast<int>(shown));
        } else {
            ShowBalance(static_cast<int>(shown));
            shown += 1;
        }
        co_await platform::Seconds(wait);
    }
    if (anim != nullptr) {
        anim->Play("StopAddCoins");
        co_await platform::Seconds(anim->ClipLength("StopAddCoins"));
    }
    Lower();
}

void Wallet::Raise() {
    if (raiseBefore == nullptr || raiseBefore->Parent() != GetNode().Parent() || raised++ > 0) {
        return;
    }
    places.clear();
    for (platform::Node* node : {badge, icon, &GetNode()}) {
        if (node != nullptr && node->Parent() == raiseBefore->Parent()) {
            places.push_back({node, node->SiblingIndex()});
        }
    }
    for (const Place& place : places) {
        const int above = raiseBefore->SiblingIndex();
        place.node->SetSiblingIndex(place.node->SiblingIndex() < above ? above - 1 : above);
    }
}

void Wallet::Lower() {
    if (raised == 0 || --raised > 0) {
        return;
    }
    // Back in the order they stood: each goes to its old index with the ones before it already there.
    std::vector<Place> order = places;
    std::sort(order.begin(), order.end(), [](const Place& a, const Place& b) { return a.index < b.index; });
    for (const Place& place : order) {
        place.node->SetSiblingIndex(place.index);
    }
    places.clear();
}

void Wallet::ResetClassState() {
    coins = 0;
    negativeLogged = false;
    coinsUI = nullptr;
    anim = nullptr;
    wallet = nullptr;
}

} // namespace velmora
