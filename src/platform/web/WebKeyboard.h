#pragma once

#include "platform/services/ScreenKeyboard.h"

namespace platform {

// The phone's own keyboard for the game's text field: a transparent <input> on the page over the field
// (16 CSS pixels of type, so iOS does not zoom), focused while the field is edited. What the player types
// into it (the change of its value, so autocorrect and word suggestions work too) and its Enter reach the
// game as SDL's typed text, backspace and return, as a computer's keys do; SDL's own key listeners do not
// see keys typed there. Closing blurs it and the keyboard goes away.
//
// A browser that opens the keyboard only inside the player's own tap (iOS) shows it once the player taps
// the field again: the input then lies over the field and takes that tap itself.
class WebKeyboard : public ScreenKeyboard {
  public:
    void Open(const Area& area, const std::string& text, int limit) override;
    void Close() override;

    // Whether the page's primary pointer is a finger (CSS "pointer: coarse").
    static bool TouchScreen();
};

} // namespace platform
