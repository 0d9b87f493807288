#pragma once

#include "platform/scene/Component.h"

#include <string>

namespace platform {
class Node;
} // namespace platform

namespace velmora {

// The social panel: three buttons that open the game's pages and pay a reward the first time each is
// opened ("FacebookReward", "TwitterReward", "InstagramReward"). The marks show the links not yet
// rewarded. Each mark needs its Mark; a panel missing a mark logs which and stays off: its links open nothing
// and pay nothing.
//
// Hooks: OnStart once per scene load (looks up the marks and opens those of the links not yet rewarded).
class Social : public platform::Component {
  public:
    platform::Node* facebookMark = nullptr;
    platform::Node* twitterMark = nullptr;
    platform::Node* instagramMark = nullptr;

    void OpenFacebook();
    void OpenTwitter();
    void OpenInstagram();
    // Pays the reward of link n (0, 1, 2) when it has not been paid yet.
    void GetReward(int n);

    // Opens an address outside the game (the platform's opener; nothing is learnt back).
    static void OpenAddress(const std::string& address);
    // Puts the reward amount on a mark (the first child of its first child) and opens it; closes one.
    static void ShowMarkAmount(platform::Node* mark, int amount);
    static void CloseMarkOf(platform::Node* mark);

  protected:
    void OnStart() override;

  private:
    platform::Node* MarkOf(int n) const;
};

} // namespace velmora
