#pragma once

#include "platform/scene/Component.h"

#include <string>

namespace platform {
class Node;
} // namespace platform

namespace velmora {

class Notice;

// The social panel: three buttons that open the game's pages and pay a reward the first time each is
// opened ("FacebookReward", "TwitterReward", "InstagramReward"). The marks show the links not yet
// rewarded. Each mark needs its Mark; a panel missing a mark logs which and stays off: its links open nothing
// and pay nothing. A link pays only once its address was handed to something that opens it; one that could
// not open says so on the panel's `notice` line (optional) and keeps its reward for a later try.
//
// Hooks: OnStart once per scene load (looks up the marks and opens those of the links not yet rewarded).
class Social : public platform::Component {
  public:
    platform::Node* facebookMark = nullptr;
    platform::Node* twitterMark = nullptr;
    platform::Node* instagramMark = nullptr;
    Notice* notice = nullptr;

    void OpenFacebook();
    void OpenTwitter();
    void OpenInstagram();
    // Pays the reward of link n (0, 1, 2) when it has not been paid yet.
    void GetReward(int n);

    // Opens an address outside the game through the platform's opener; true once something took it.
    static bool OpenAddress(const std::string& address);
    // Puts the reward amount on a mark (the first child of its first child) and opens it; closes one.
    static void ShowMarkAmount(platform::Node* mark, int amount);
    static void CloseMarkOf(platform::Node* mark);

  protected:
    void OnStart() override;

  private:
    platform::Node* MarkOf(int n) const;
    // Opens link n's address and pays its reward when it opened.
    void Open(int n, const std::string& address);
};

} // namespace velmora
