#pragma once

#include "platform/scene/Component.h"

namespace velmora {

class GameMusic;
class MenuState;

// The pause controller of the run's screen. The back key (Escape) or the pause control opens the pause
// menu, switches to the pause music and stops the vehicle; the pause menu's resume control, or the back
// key again, undoes all three. The menu's restart and home controls leave the run as the dead menu's do:
// the best score saved, then the reload into a new run or back to the main menu. The world stops through the
// road speed (0) and `pauseGame` (traffic stands still); the engine's time keeps running.
//
// A pause needs a vehicle that is driving: before the run's controls are on (during the transition into
// the run) and after a crash (the continue offer, the challenge panel, the end of the run) both the key
// and the control do nothing, so a resume can never release a vehicle behind another open panel.
//
// The scene sets `pause` (the pause menu) and `music` (the music player), both required: a controller
// missing one logs which and stays off, and nothing pauses. Hooks: OnCreate (registers),
// OnStart (menu closed), OnFrame (the back key).
class Pause : public platform::Component {
  public:
    // Puts the class-level (static) state back as at launch (the registration's reset).
    static void ResetClassState();

    ~Pause() override;

    MenuState* pause = nullptr;
    GameMusic* music = nullptr;

    // The run is paused: traffic stands still. The player's first activation clears it.
    static inline bool pauseGame = false;

    // The run screen's pause control and the back key.
    void PauseGame();
    // The pause menu's resume control.
    void ResumeGame();
    // The pause menu's restart control: a new run, as the dead menu's restart.
    void RestartGame();
    // The pause menu's home control: back to the main menu, as the dead menu's.
    void HomeGame();

    // Whether a pause can start now: a vehicle with its controls on that has not crashed.
    static bool CanPause();

  protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame(float dt) override;

  private:
    // Whether the pause menu is open and the run not being left: its controls and the back key act.
    bool MenuActs() const;

    static inline bool pauseActive = false; // the pause menu is open: blocks a second pause by key
    bool leaving = false;                   // restart or home was pressed: the transition is under way
    static inline Pause* instance = nullptr;
};

} // namespace velmora
