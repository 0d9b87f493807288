#pragma once

#include "platform/engine/Input.h"

#include <vector>

namespace platform {

class Control;
class Engine;
class Node;

// Lets keys and pads work the menus. The focus moves between the focus targets: the live, drawn,
// interactable, focusable controls that a finger at their centre would reach, inside the screen, so the
// controls behind an open panel are never among them. The arrows move it to the nearest target that way;
// Next goes round the focus order (Control::focusOrder first, then reading order: rows from the top,
// each from the left); Press clicks the focused control, left and right move a focused Slider. While a
// text field is being edited it takes the keys and the focus leaves them alone.
//
// Keys that come while the screen is still settling (a panel growing in, buttons popping up one by one:
// the targets or their boxes changed since the last tick) wait until it holds still, for at most
// kMaxHold seconds, so they act on the controls the player sees rather than on a passing first target;
// keys after a press wait likewise for the screen the press opens.
//
// The focus shows as a soft yellow glow around the control, drawn in the engine's overlay once a menu key
// is used and hidden again by the next touch or mouse move; the first key only shows it. The focus rests
// on the first target until the player moves it, and goes back there when the focused control stops being
// a target (its panel closed, the scene changed).
//
// The backend calls Process once per tick, after the EventSystem and before engine.Tick.
class FocusSystem {
  public:
    void Process(Engine& engine);

    // The focus targets in focus order; empty in a run, where the arrows drive.
    static std::vector<Control*> Targets(Engine& engine);
    // Whether a menu takes the keys now: there is a target.
    static bool MenuOpen(Engine& engine) { return !Targets(engine).empty(); }

    Control* Focused() const { return focused; }
    bool Shown() const { return shown; }

    static constexpr double kMaxHold = 0.5;

  private:
    struct TargetBox {
        Control* control;
        float left, bottom, right, top;
        friend bool operator==(const TargetBox&, const TargetBox&) = default;
    };

    void Act(Engine& engine, MenuKey key, const std::vector<Control*>& targets);
    void Draw(Engine& engine);
    // Whether the targets and their boxes are those of the previous tick.
    bool Settled(const std::vector<Control*>& targets);

    Control* focused = nullptr; // compared with the live targets before any use: it may be gone
    bool shown = false;
    bool moved = false;            // the player moved the focus since it last went to the first target
    std::vector<MenuKey> held;     // keys waiting for the screen to settle, oldest first
    double heldSince = 0.0;        // game time of the oldest held key
    std::vector<TargetBox> layout; // the targets' boxes when last looked at
    bool layoutFresh = false;      // `layout` is the previous tick's
    bool lookedThisTick = false;
};

} // namespace platform
