#pragma once

#include "platform/scene/Component.h"

#include <string>

namespace platform {
class Node;
} // namespace platform

namespace velmora {

class MenuState;

// The way out of the game, opened by the back key on the main menu: first, until the player has rated
// once ("RateGame"), the star rating, where a good rating opens the store page and pays once; then the
// plain exit dialog, whose confirm control plays the exit transition.
class ExitMenu : public platform::Component {
  public:
    // Puts the class-level (static) state back as at launch (the registration's reset).
    static void ResetClassState();

    // Required: a dialog missing one logs which and stays off, and the back key then opens nothing.
    MenuState* rateMenu = nullptr;
    MenuState* exitMenu = nullptr;
    platform::Node* mark = nullptr; // the rate reward's mark; optional

    // The rating as a star index: 0 is one star, 4 five.
    static inline int stars = 4;

    // Opens the rate dialog (until rated once) or the exit dialog.
    void OpenMenu();
    // The rate dialog's submit control.
    void RateGame();
    // The exit dialog's confirm control: closes it and plays the exit transition.
    void Quit();
    // The rate dialog's "Not now": the exit dialog, and the rating is asked again next time.
    void NotNow();

    // The product's page in the store: its web page, which the desktop opens, and the phone's deep link.
    static std::string StoreAddress(const std::string& productName);
    static std::string StoreDeepLink(const std::string& productName);

  protected:
    void OnCreate() override;

  private:
    bool rating = false; // the rate dialog is open and not yet answered
};

} // namespace velmora
