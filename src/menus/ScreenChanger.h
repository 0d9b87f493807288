#pragma once

#include "platform/scene/Component.h"

#include <string>

namespace platform {
class Animation;
class Node;
} // namespace platform

namespace velmora {

// The full-screen transitions between the opening pose, the main menu, the run, the end screen, the
// tutorial and quitting. Each transition is a clip on the screen changer's node ("ToStart", "ToGame",
// "ToResume", "ToEnd", "ToMenu", "ToExit", "ToTutorial") whose events call the steps below, which swap
// the screen nodes, reload the scene, load the tutorial or quit. The animation and the three screens are
// required: a changer missing one logs which and stays off, and the scene then stays where it is.
//
// Hooks: OnCreate once per scene load (finds its parts, publishes `instance`); OnStart once (freezes the
// scene on the first frame of "ToStart", the opening pose). A transition asked for while the one playing
// still has steps to fire is ignored, so two clips never fight over the screens.
class ScreenChanger : public platform::Component {
  public:
    // Puts the class-level (static) state back as at launch (the registration's reset).
    static void ResetClassState();

    ~ScreenChanger() override;

    platform::Node* menu = nullptr; // the main menu screen
    platform::Node* game = nullptr; // the run's screen
    platform::Node* end = nullptr;  // the end screen
    // Optional: the curtain's own animation, which uncovers the screen after every scene load.
    platform::Animation* curtain = nullptr;

    static inline ScreenChanger* instance = nullptr;

    // Class-level transitions.
    static void ToStartAnim();   // opening pose -> main menu
    static void ToResumeAnim();  // opening pose -> run, after a restart or a continue
    static void ToRestartAnim(); // run or end screen -> reloaded scene ("ToMenu")

    // Transitions on the component (controls bind to them).
    void ToGameAnim();
    void ToMenuAnim();
    void ToEndAnim();
    void ToExitAnim();
    void ToTutorialAnim();

    // Steps, called by the clips' events.
    void ToGame();
    void EnableControls();
    void ToEnd();
    void ToMenu();
    void ToExit();
    void ToTutorial();

    // Whether a transition is under way that still has steps to fire (later requests are ignored).
    bool Busy() const;
    // Whether a transition or the curtain's reveal is on screen now (the live changer's; false without one).
    static bool InTransition();

    // Operations for controls that start the class-level transitions.
    void ToStartAnimControl() { ToStartAnim(); }
    void ToResumeAnimControl() { ToResumeAnim(); }
    void ToRestartAnimControl() { ToRestartAnim(); }

  protected:
    void OnCreate() override;
    void OnStart() override;
    // The ads' banner stays off the screen while a transition or the reveal plays.
    void OnFrame(float dt) override;

  private:
    // Plays the clip unless a transition with steps still to fire is playing; `steps` is how many step
    // events the clip fires.
    bool Play(const std::string& clip, int steps);
    void StepFired();

    static inline platform::Animation* anim = nullptr;
    std::string playing;  // the clip of the last transition started
    int pendingSteps = 0; // steps of that clip still to fire
};

} // namespace velmora
