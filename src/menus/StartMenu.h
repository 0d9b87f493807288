#pragma once

#include "platform/scene/Component.h"

#include <string_view>

namespace platform {
class Button;
class InputField;
} // namespace platform

namespace velmora {

class DailyGift;
class LeaderboardsMenu;
class Notice;

// The start screen: decides at every load of the game scene where the game begins. On the very first
// launch (no user name stored) it opens the name entry (the MenuState on its own node); after a
// restart or a continue it goes straight into a run; otherwise through the leaderboard load and the
// daily gift check to the main menu. Missing the name entry (its MenuState or usernameUI) it logs which,
// stays off and opens the game as for a known player. A name needs a character that shows (not only
// spaces or invisible marks): until it has one the start control is greyed, and Enter in the field, which
// confirms like the start control, says so instead.
//
// Hooks: OnStart once per scene load (the decision). Its node must be active at the scene load.
class StartMenu : public platform::Component {
  public:
    // Puts the class-level (static) state back as at launch (the registration's reset).
    static void ResetClassState();

    platform::InputField* usernameUI = nullptr; // where the player types the user name
    // Optional: without the leaderboards the start loads no standings.
    LeaderboardsMenu* leaderboards = nullptr;
    // Optional: the scene's DailyGift::instance stands in, and without either the menu opens at once.
    DailyGift* dailyGift = nullptr;
    // Optional: the confirm control, greyed while the name shows nothing, and the line that says why.
    platform::Button* startButton = nullptr;
    Notice* notice = nullptr;

    // The coming scene load is a restart or a continue, not a return to the menu.
    static inline bool restarted = false;
    // The opening transition waits for the daily gift to be collected.
    static inline bool startGame = false;

    // The name entry's confirm control: stores the name exactly as typed and loads the tutorial.
    void SaveUsername();
    // The field's text changed: the start control follows it.
    void NameChanged();

    // Whether the text holds a character that shows: not only spaces, control characters, zero-width or
    // other invisible marks (invalid UTF-8 shows nothing either).
    static bool HasVisibleCharacter(std::string_view text);

  protected:
    void OnStart() override;
};

} // namespace velmora
