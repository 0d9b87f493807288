#pragma once

#include "platform/scene/Component.h"

namespace platform {
class Node;
} // namespace platform

namespace velmora {

// The social panel: three buttons that open the game's pages and pay a reward the first time each is
// opened ("FacebookReward", "TwitterReward", "InstagramReward"). The marks show the links not yet
// rewarded.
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

  protected:
    void OnStart() override;
};

} // namespace velmora
