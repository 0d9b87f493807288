#pragma once

#include "platform/scene/Types.h"
#include "platform/services/ScreenKeyboard.h"

namespace platform {

class Engine;

// The phone's own keyboard for the game's text field: a transparent <input> on the page over the field
// (16 CSS pixels of type, so iOS does not zoom), focused while the field is edited. What the player types
// into it (the change of its value, so autocorrect and word suggestions work too) and its Enter reach the
// game as SDL's typed text, backspace and return, as a computer's keys do; SDL's own key listeners do not
// see keys typed there. Closing blurs it and the keyboard goes away.
//
// A browser that raises the keyboard only for a focus given inside the player's own tap (iOS) gets it
// there: the page asks the game at the end of each tap of the first finger (Tapped) whether that tap
// opens a field, and if so the input is placed and focused before the handler returns; the game then
// sees the tap and opens the field over it. A focus the game did not follow within a few ticks is taken
// back.
class WebKeyboard : public ScreenKeyboard {
  public:
    WebKeyboard();
    ~WebKeyboard() override;
    WebKeyboard(const WebKeyboard&) = delete;
    WebKeyboard& operator=(const WebKeyboard&) = delete;

    // The game whose fields the page's taps are checked against (once it runs).
    void Attach(Engine& game);

    void Open(const Area& area, const std::string& text, int limit) override;
    void Close() override;

    // A tap of the page's first finger went down at `began` and came up at `ended` (game pixels, y up):
    // true when it focused the input for the field it opens.
    bool Tapped(Vec2 began, Vec2 ended);

    // Whether the page's primary pointer is a finger (CSS "pointer: coarse").
    static bool TouchScreen();

  private:
    void Tick();

    Engine* engine = nullptr;
    int unopenedTicks = -1; // ticks since a tap focused the input and the game has not opened; -1: none
};

} // namespace platform
