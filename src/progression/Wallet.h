#pragma once

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/services/PreferenceStore.h"

namespace platform {
class Animation;
class Text;
} // namespace platform

namespace velmora {

// The coin balance. Every change is saved under "Wallet" at once and shown by the text widget on the
// wallet's node, optionally counted up with the clips "StartAddCoins" and "StopAddCoins".
class Wallet : public platform::Component {
  public:
    // Puts the class-level (static) state back as at launch (the registration's reset).
    static void ResetClassState();

    ~Wallet() override;

    static inline int coins = 0;
    // The live wallet's text, required (a wallet without one logs it and stays off), and its animation,
    // optional (without one the count-up plays no clips); both null in a scene that shows no balance.
    static inline platform::Text* coinsUI = nullptr;
    static inline platform::Animation* anim = nullptr;
    static inline Wallet* wallet = nullptr;
    // A stored balance below 0 was met and logged (it reads as 0).
    static inline bool negativeLogged = false;

    // Credits n coins; `animation` counts the display up instead of setting it at once. `alongside` is
    // stored in the same write as the new balance (a kill keeps both or neither), even when n is refused.
    static void AddCoins(int n, bool animation, platform::PreferenceValues alongside = {});
    // Debits n coins when the balance holds more; otherwise logs, changes nothing and returns false.
    // `alongside` is stored in the same write as the new balance (a purchase and its charge).
    static bool RemoveCoins(int n, platform::PreferenceValues alongside = {});
    static int GetCoins();

  protected:
    void OnCreate() override;
    void OnStart() override;

  private:
    // Without a wallet in the scene the store is the balance: read it, so that a credit there never
    // overwrites the saved balance with one left in memory.
    static void EnsureLoaded();
    static void ShowBalance(int value);

    platform::Routine DisplayCoins(int startCoins, int endCoins);
};

} // namespace velmora
