#pragma once

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/services/PreferenceStore.h"

#include <vector>

namespace platform {
class Animation;
class Node;
class Text;
} // namespace platform

namespace velmora {

// The coin balance. Every change is saved under "Wallet" at once and shown by the text widget on the
// wallet's node, optionally counted up with the clips "StartAddCoins" and "StopAddCoins". A count-up is
// seen whatever is open: while it runs the wallet (with its `badge` and `icon`, siblings of its node) is
// drawn just below `raiseBefore`, above every panel's dim, and then goes back to its place.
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

    // Optional: the pill and the coin drawn with the balance, and the node the count-up rises to.
    platform::Node* badge = nullptr;
    platform::Node* icon = nullptr;
    platform::Node* raiseBefore = nullptr;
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
    // Draws the wallet's nodes just below raiseBefore, and puts them back where they were.
    void Raise();
    void Lower();

    struct Place {
        platform::Node* node;
        int index;
    };
    std::vector<Place> places; // where the raised nodes were, in their order
    int raised = 0;            // count-ups running
};

} // namespace velmora
