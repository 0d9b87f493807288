#pragma once

#include "menus/MainMenu.h"
#include "menus/MenuState.h"
#include "menus/StartMenu.h"
#include "progression/Rewards.h"
#include "progression/Wallet.h"
#include "run/Tools.h"
#include "tests/ads/AdsFixture.h"
#include "tests/progression/CanvasWithScreens.h"

#include "platform/animation/Animation.h"
#include "platform/ui/Text.h"

#include <functional>
#include <string>

namespace velmora::test {

// The ads fixture with what every reward flow of the main menu needs: the toolbox, the wallet, the reward
// pop-up and the screen changer (whose "ToStart" tells when the start transition plays), each as the game
// scene has them.
class GiftsFixture : public AdsFixture {
  protected:
    // Loads the game's parts and whatever `build` adds, and runs the first tick.
    void LoadWith(const std::function<void(platform::Node& root)>& build) {
        Load([&](platform::Node& root) {
            root.CreateChild("Tools").Add<Tools>();
            platform::Node& wallet = root.CreateChild("Wallet");
            wallet.Add<platform::Text>();
            wallet.Add<Wallet>();
            AddCanvasWithScreens(root, {"Animations/Screens/ToStart", "Animations/Screens/ToResume"});
            platform::Node& popup = root.CreateChild("Reward");
            popup.Add<platform::Animation>().clips = {"Animations/UI/MenuGrow", "Animations/UI/MenuShrink"};
            popup.Add<MenuState>();
            popup.Add<Rewards>();
            popup.CreateChild("Window").CreateChild("Background").CreateChild("Reward").Add<platform::Text>();
            build(root);
        });
    }

    // The pop-up's collect control.
    void Collect() { engine->Root().Child("Reward")->Get<Rewards>()->GetReward(); }
    bool StartTransitionPlaying() {
        return engine->Root().Child("Canvas")->Get<platform::Animation>()->IsPlaying("ToStart");
    }
    int Balance() { return prefs.GetInt("Wallet"); }
};

} // namespace velmora::test
