#pragma once

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

#include <string>
#include <utility>

namespace platform {
class Node;
}

namespace velmora {

// The web leaderboard client, on the leaderboard screen's node (which also carries the screen's panel).
// It registers the player once, loads the top list and the player's own row into the screen, and posts
// new best scores. Active from the scene's start, since LoadData starts its sequences on it.
class LeaderboardsMenu : public platform::Component {
  public:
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

  protected:
    void OnStart() override;
};

} // namespace velmora
