#pragma once

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Types.h"

namespace platform {
class Button;
class Node;
class Text;
} // namespace platform

namespace velmora {

class MenuState;
class Notice;

namespace test {
struct GameTestAccess;
} // namespace test

// The run-state controller of the run's screen: what a crash means. A completed challenge run shows its
// panel; the first crash of a run may offer a continue (a ten-second countdown with a shrinking heart,
// accepted by watching a rewarded video, after which the scene reloads into the same run with its score
// kept); otherwise the run ends on the end screen.
//
// The scene sets `continueMenu` (the continue panel), `countUI` (its countdown digits) and `heart` (the
// heart whose height shows the time left), all required: a controller missing one logs which and stays
// off, as if the scene had none. One per scene: a second one removes its own node on creation.
// Hooks: OnCreate (registers), OnStart (full waves on), OnFrame (the heart).
//
// A run's crash is decided once: the first Dead() of a scene acts, later ones (traffic drifting back
// through the wreck, two hazards in one step) are ignored. The continue panel's accept control acts only
// while the countdown runs; its decline control ends the run while the countdown runs or a video is
// awaited, so the panel always has a way out. The countdown stands still while the video plays; a video
// skipped, failed or not shown gives the offer back: the panel says why, the accept control is live again
// and the countdown runs on from where it stood.
class Game : public platform::Component {
  public:
    // Puts the class-level (static) state back as at launch (the registration's reset).
    static void ResetClassState();

    ~Game() override;

    MenuState* continueMenu = nullptr;
    platform::Text* countUI = nullptr;
    platform::Node* heart = nullptr;
    // The accept control; greyed out while its video plays (optional).
    platform::Button* acceptButton = nullptr;
    // Optional: the panel's line that says why a video paid nothing.
    Notice* notice = nullptr;

    // True from a granted continue until the next scene load has consumed it (the score display clears it).
    static inline bool continueGame = false;

    // Where the run stands after its crash.
    enum class State { Driving, ChallengeCompleted, ContinueOffered, WaitingForVideo, Ending, Reloading };

    // Called once per crash, after the vehicle has been stopped.
    static void Dead();
    // One step of the countdown on the live controller: shows `i`, waits a second, then the next step
    // or, after 1, the end of the run.
    static platform::Routine Countdown(int i);
    // The continue panel's accept control: asks for a rewarded video and waits for it.
    void ContinueGame();
    // The continue panel's decline control: stops the countdown or the wait and ends the run.
    void DeclineContinue();
    // Polls the video networks once a second; a finished video for this request continues the run.
    platform::Routine CheckAdState();
    // Reloads the scene straight into a run (a granted continue; the dead menu's restart control).
    void Restart() { RestartRun(); }
    static void RestartRun();

    // The live controller's state; Driving when there is none.
    static State CurrentState();

  protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame(float dt) override;

  private:
    friend struct test::GameTestAccess; // tests set the first-death flag a run starts with

    static void Continue();
    static void End();

    platform::Vec2 startScale{1.0f, 1.0f};
    platform::Vec2 endScale{1.0f, 0.0f};
    float journey = 1.0f;
    bool stopAnimation = false;
    State state = State::Driving;
    int videoToken = 0;  // the rewarded-video request the poll waits for
    int secondsLeft = 0; // the countdown's number on show

    static inline bool firstDeath = true; // the run has not used its continue: the next crash may offer one
    static inline Game* instance = nullptr;
};

} // namespace velmora
