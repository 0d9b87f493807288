#pragma once

#include "platform/engine/Input.h"
#include "platform/engine/SwipeEmulator.h"
#include "platform/sdl/MouseTouch.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class SessionRecorder;

// The keys of a window that the game takes: the back key, enter and backspace for text fields, the
// arrows that swipe in a run and move the focus in a menu, space and tab for the focus. A controller's
// buttons arrive as these too (d-pad and stick: arrows, south (A): `South`, east (B): escape, start:
// `Start`, which presses in a menu and pauses a run).
enum class WindowKey { Escape, Enter, Backspace, Up, Down, Left, Right, Space, Tab, South, Start };

// A game controller's buttons the game takes (SDL's game controller names, a common pad's layout):
// the d-pad, south (A) presses or jumps, east (B) and back are the back key, start presses in a menu
// and is the back key in a run (it pauses).
enum class PadButton { Up, Down, Left, Right, South, East, Start, Back };
// The left stick's axes.
enum class PadAxis { X, Y };

// The window's input path without SDL: what the window hands in between ticks (the mouse as the one
// finger, keys, typed text), turned into the engine's Input for each tick. The desktop window feeds it
// SDL's events; a replayed session feeds it the same calls from a script, so both go through the same
// MouseTouch and SwipeEmulator. With a recorder, each call is written down as the script line that
// replays it.
class WindowInput {
  public:
    void SetRecorder(SessionRecorder* to) { recorder = to; }

    // The left mouse button and the pointer, in pixels from the bottom-left, y up.
    void MouseDown(Vec2 at);
    void MouseMove(Vec2 at);
    void MouseUp(Vec2 at);
    // The window lost the mouse (its focus went away): a held touch is cancelled.
    void MouseCancel();
    void KeyDown(WindowKey key);
    // Text typed, UTF-8.
    void Text(std::string_view text);
    // A controller's button went down: the key it stands for.
    void PadDown(PadButton button);
    // A controller's left stick moved, -1 (left, up) to 1 (right, down): a flick past most of the way is
    // one arrow; the stick must come back near the middle for the next. `pad` tells controllers apart.
    void PadStick(int pad, PadAxis axis, float value);
    // A controller went away: its stick counts as at rest.
    void PadRemoved(int pad);

    bool MouseHeld() const { return mouse.IsDown(); }
    // Adds this tick's touches (the mouse's, then a key swipe's), back key, typed text and menu keys to
    // `input` for a screen of that size; call once per tick, before the engine ticks. With a menu open the
    // arrows and the pad's south button are menu keys; without, they swipe (south: right, the jump) and
    // the pad's start is the back key.
    void Fill(Input& input, bool menuOpen);

    // "escape", "enter", "backspace", "up", "down", "left", "right", "space", "tab", "south", "start".
    static std::string_view KeyName(WindowKey key);
    static std::optional<WindowKey> KeyFromName(std::string_view name);
    // "up", "down", "left", "right", "south", "east", "start", "back".
    static std::optional<PadButton> PadButtonFromName(std::string_view name);

  private:
    SessionRecorder* recorder = nullptr;
    MouseTouch mouse;
    SwipeEmulator swipes;
    std::string typed;
    std::vector<WindowKey> pending; // keys that swipe or work a menu, until the tick tells which
    bool back = false;
    bool pointerMoved = false;
    bool clicked = false; // the mouse button went down: a finger, not a pad, presses next
    std::map<std::pair<int, PadAxis>, int> stickHeld; // per pad and axis: -1, 1 while flicked, else 0
};

} // namespace platform
