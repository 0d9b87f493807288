#pragma once

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Types.h"

#include <cstddef>
#include <string>
#include <utility>

namespace platform {
class Node;
class Rect;
class Text;
} // namespace platform

namespace velmora {

class MenuState;

// The web leaderboard client, on the leaderboard screen's node (which also carries the screen's panel).
// It registers the player once, loads the top list and the player's own row into the screen, and posts
// new best scores. Active from the scene's start, since LoadData starts its sequences on it. Missing a part
// (its MenuState, the list's row container with its Rect and row template, the player's row with its three
// Texts, the loading line's Text) it logs which and stays off: nothing loads and its button opens nothing.
class LeaderboardsMenu : public platform::Component {
  public:
    // Puts the class-level (static) state back as at launch (the registration's reset).
    static void ResetClassState();

    // One entry of a reply: zero-based rank, name, score.
    struct LeadHighscore {
        LeadHighscore(int place, std::string username, int score)
            : place(place), username(std::move(username)), score(score) {}
        int place = 0;
        std::string username;
        int score = 0;
    };

    // Set in the scene. `list`'s first child is the row container, whose first child is the row template
    // (texts: place, name, score); `playerScore` is the player's own row with the same three texts.
    platform::Node* list = nullptr;
    platform::Node* playerScore = nullptr;
    platform::Node* loading = nullptr;

    // The service's base address, ending in a slash.
    static inline std::string webURL;

    // Registers the player or loads the list, when online with the leaderboard switched on.
    void LoadData();
    // The leaderboard button: the panel when online, the "no internet connection" notice otherwise.
    void OpenMenu();
    // Posts the stored best score under the player's key; not awaited.
    static void UpdateLeaderboards();

    // The registration and loading sequences.
    platform::Routine Add();
    platform::Routine Load();

    // Shown in place of the loading line when a sequence ends without the player's row loaded.
    static constexpr const char* kUnavailable = "leaderboard.unavailable"; // a text id

    // How many keys the registration tries before it gives up for this launch.
    static constexpr int kRegisterTries = 10;
    // Game time between the registration write and the read that checks the key is still the player's.
    static constexpr float kRegisterCheckDelay = 1.0f;
    // Names longer than this many characters are cut with an ellipsis in the rows.
    static constexpr std::size_t kNameLength = 16;
    // Height of one row in the list, in the UI's units.
    static constexpr float kRowHeight = 20.0f;
    static constexpr platform::Color kOwnRowColor{0.137f, 0.380f, 0.769f, 1.0f}; // #2361c4

  protected:
    void OnCreate() override;
    void OnStart() override;

  private:
    // Runs the registration (not registered yet) or the load; when it ends with the screen still loading,
    // the loading line says the leaderboard is unavailable.
    platform::Routine LoadOrSayUnavailable(bool registered);
    // webURL from the configuration, or from the command line's --leaderboard when given.
    static void RefreshWebURL();
    void LayOut(platform::Node& container, int n, int scoreAmount);
    // The player's own entry in the list takes the colour of their row below it.
    static void HighlightOwnRow(platform::Node& container, int place);

    bool registeredAgain = false; // once per scene load at most
    MenuState* panel = nullptr;
    platform::Node* container = nullptr; // the list's first child, holding the rows
    platform::Rect* containerRect = nullptr;
    platform::Text* loadingText = nullptr;
};

} // namespace velmora
