#pragma once

#include <string>

namespace platform {

// The device's on-screen keyboard, for the text field being edited: a phone shows one only for an
// editable element it focuses, so the platform places one over the field. What the player types there
// reaches the game as typed text (Input::textTyped) as keys would. Where keys type (desktop, headless)
// there is none.
class ScreenKeyboard {
  public:
    // The field's box on the screen, in drawing pixels (origin at the top-left, y down).
    struct Area {
        float x = 0.0f;
        float y = 0.0f;
        float w = 0.0f;
        float h = 0.0f;
    };

    virtual ~ScreenKeyboard() = default;
    // A field at `area` holding `text` takes typing, at most `limit` characters (0: any).
    virtual void Open(const Area& area, const std::string& text, int limit) = 0;
    // The field no longer takes typing: the keyboard goes away.
    virtual void Close() = 0;
};

} // namespace platform
