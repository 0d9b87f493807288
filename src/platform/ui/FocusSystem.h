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

  private:
    void Act(Engine& engine, MenuKey key, const std::vector<Control*>& targets);
    void Draw(Engine& engine);

    Control* focused = nullptr; // compared with the live targets before any use: it may be gone
    bool shown = false;
    bool moved = false; // the player moved the focus since it last went to the first target
};

} // namespace platform
