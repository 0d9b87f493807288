#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Types.h"
#include "platform/ui/Binding.h"

#include <string>
#include <vector>

namespace platform {

class Button;
class InputField;
class Text;

// An on-screen letter grid that types into a text field without a keyboard, for a player with a pad:
// the focus walks its keys, a press types one. Its letter keys are copies of `keyTemplate`, one per
// character of `rows`, each named after its character and laid out row by row under `keys` (each row
// centred, the first at the node's origin, `pitch` apart); every Text under a copy shows its character.
// The shift, space, delete and done keys are the scene's own buttons bound to Shift, Space, Delete and
// Done. Letters type in capitals for a name's first letter, then in small letters until Shift.
//
// Open and Close call `onOpen` and `onClose` (the panel's own opening and closing). While open the back
// key (a pad's east button) deletes the last character, or closes the grid when there is none; keys
// typed on a keyboard still type; `display` shows the field's text with a caret, and
// `done` is greyed while the field is empty. Done closes the grid and confirms the field (Submit).
class LetterGrid : public Component {
  public:
    InputField* field = nullptr;
    Node* keyTemplate = nullptr; // inactive
    Node* keys = nullptr;
    std::vector<std::string> rows;
    Vec2 pitch{26.0f, 26.0f};
    Text* display = nullptr;
    Button* done = nullptr;
    Text* shiftLabel = nullptr; // shows what Shift turns the letters into: "abc" or "ABC"
    std::vector<Binding> onOpen;
    std::vector<Binding> onClose;

    bool IsOpen() const { return open; }
    bool Capitals() const { return capitals; }
    void Open();
    void Close();
    // Types one key's character (as its capital or small letter).
    void Type(std::string character);
    void Space();
    void Delete();
    void Shift();
    void Done();

  protected:
    void OnCreate() override;
    void OnFrame(float dt) override;

  private:
    void BuildKeys();
    void ShowCase();
    void UpdateLook();

    bool open = false;
    bool capitals = true;
    bool autoCapital = true; // the next letter is a name's first: capital, then small letters
    std::vector<Node*> copies;
};

} // namespace platform
