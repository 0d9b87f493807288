#pragma once

#include "platform/services/ScreenKeyboard.h"
#include "platform/ui/Binding.h"
#include "platform/ui/Control.h"

#include <string>
#include <vector>

namespace platform {

class Engine;
class Text;

// A one-line text entry. A click focuses it; while focused it takes the text typed each tick
// (Input::textTyped, where '\b' deletes the last character and '\n' confirms). Confirming, or pressing
// anywhere outside it, ends the edit: the field loses focus and calls the `onEndEdit` bindings with the
// text; confirming also calls the `onSubmit` bindings with it (Enter: "this is my text"). Every change of
// the text, typed or set, calls the `onValueChanged` bindings with the new text. `textNode` shows
// the text (drawn as typed, without markup) with a blinking caret while focused; the placeholder shows in
// `placeholderNode`, or in `textNode` when there is none, while the field is empty and not focused.
// `characterLimit` counts characters (0: no limit). Gaining the focus opens the platform's on-screen
// keyboard (services.keyboard, where there is one) over the field; losing it closes the keyboard.
// Pressed with a pad's button (Input::padPresses), a field with `onPadPress` bindings calls them instead of
// taking the focus: they open a letter grid (LetterGrid) that types into it by Append and DeleteLast.
// `placeholderId` names the placeholder in the language tables instead of `placeholder`.
class InputField : public Control {
  public:
    std::string text;
    std::string placeholder;
    std::string placeholderId; // the placeholder from the language tables (TextTable), when set
    Text* textNode = nullptr;
    Text* placeholderNode = nullptr;
    int characterLimit = 0;
    std::vector<Binding> onEndEdit;
    std::vector<Binding> onSubmit;
    std::vector<Binding> onValueChanged;
    std::vector<Binding> onPadPress;

    bool IsFocused() const { return focused; }
    void Focus();
    // Ends the edit (calls onEndEdit) when focused.
    void EndEdit();
    void SetText(std::string value);
    // Applies typed text as the field would in a tick (for tests and scripted typing).
    void Type(std::string_view typed);
    // Where the field is on the screen, in drawing pixels: the on-screen keyboard's place.
    ScreenKeyboard::Area ScreenArea() const;

    // The field that a finger pressed at `began` and lifted at `ended` (pixels from the bottom-left, y up,
    // as touches are) would start editing, or null: a browser that raises its keyboard only inside the
    // player's own tap asks this before the game has seen the tap.
    static InputField* EditedByTap(Engine& engine, Vec2 began, Vec2 ended);
    // Adds characters at the end, as far as `characterLimit` allows, focused or not.
    void Append(std::string_view characters);
    // Takes the last character away.
    void DeleteLast();
    // Confirms the text as Enter would (the `onSubmit` bindings), focused or not.
    void Submit();
    // Shows the text and placeholder again (the language changed).
    void Refresh() { UpdateLook(); }

  protected:
    void OnCreate() override;
    void OnFrame(float dt) override;
    void OnDisable() override;
    void OnPointerReleased(Vec2 position, bool inside) override;

  private:
    void UpdateLook();
    // Opens or closes the platform's on-screen keyboard (services.keyboard) over this field.
    void ShowKeyboard(bool on);
    bool focused = false;
};

} // namespace platform
