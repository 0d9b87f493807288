#pragma once

#include "config/Data.h"

#include "platform/scene/Component.h"

namespace platform {
class Node;
}

namespace velmora {

// The list of challenges. `list` is the container of the items; its first child is the item template.
// Each item has "Image" (image), "Name" (text), "State" (image with a button) and optionally
// "Description" (text) and "Reward" (the coins the challenge pays, its "Amount" a text); a list missing one
// of the required parts logs which and stays off. The items are
// made and filled at the first activation of each scene load; a ListPager on the same node, optional,
// pages them.
class ChallengesMenu : public platform::Component {
  public:
    // Puts the class-level (static) state back as at launch (the registration's reset).
    static void ResetClassState();

    ~ChallengesMenu() override;

    platform::Node* list = nullptr;

    // Enters challenge mode for the selected challenge; the screen flow starts the run.
    void StartChallenge();
    // Collects the selected challenge's coin reward through the reward pop-up.
    void Reward();
    // Shows item i's picture, name and state (active, completed, reward waiting).
    void FillItem(int i);
    // Every challenge's picture and every state, on the item template.
    void
    SpritesShown(const std::function<void(const platform::Node&, const std::string&)>& show) const override;

    // The coins `challenge` pays, on the optional child "Reward" of `holder` (its child "Amount" a text):
    // shown with the amount, or hidden for a challenge that pays nothing.
    static void ShowReward(platform::Node* holder, const Challenge& challenge);
    // The challenge at Tools::challengeNumber, or null when that index designates none.
    static const Challenge* Selected();

    static inline ChallengesMenu* instance = nullptr;

  protected:
    void OnCreate() override;
    void OnStart() override;
};

} // namespace velmora
