/*
 * Edits one line of UTF-8 text, counting and deleting by character rather than by byte. Text
 * changes by two routes: OnFrame hands the tick's typed input to Type while the field has the
 * focus, and Append and DeleteLast build a new value and pass it to SetText, focused or not. Focus
 * and EndEdit start and finish an edit together with the on-screen keyboard. UpdateLook derives
 * the shown text, placeholder and caret from the current state, so it runs once a tick as well as
 * after edits.
 */
#include "platform/ui/InputField.h"

#include "platform/engine/Engine.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Rect.h"
#include "platform/ui/ScreenView.h"
#include "platform/ui/Text.h"

#include <cmath>

namespace platform {

namespace {
const Registration<InputField> registration{"InputField", [](auto& t) {
                                                Control::Describe(t);
                                                t.Field("text", &InputField::text);
                                                t.Field("placeholder", &InputField::placeholder);
                                                t.Field("placeholderId", &InputField::placeholderId);
                                                t.Field("textNode", &InputField::textNode);
                                                t.Field("placeholderNode", &InputField::placeholderNode);
                                                t.Field("characterLimit", &InputField::characterLimit);
                                                t.Field("onEndEdit", &InputField::onEndEdit);
                                                t.Field("onSubmit", &InputField::onSubmit);
                                                t.Field("onValueChanged", &InputField::onValueChanged);
                                                t.Field("onPadPress", &InputField::onPadPress);
                                                t.Op("SetText", &InputField::SetText);
                                                t.Op("Focus", &InputField::Focus);
                                                t.Op("EndEdit", &InputField::EndEdit);
                                            }};

// True for the bytes of a UTF-8 character after its first, which have the form 10xxxxxx; counting
// the other bytes therefore counts characters.
bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

size_t CountCharacters(const std::string& s) {
    size_t n = 0;
    for (char c : s) {
        n += IsContinuation(c) ? 0 : 1;
    }
    return n;
}

// Removes bytes from the end up to and including the character's first: for "é" (C3 A9) the loop
// drops A9 and the last step C3. An empty string stays empty.
void PopCharacter(std::string& s) {
    while (!s.empty() && IsContinuation(s.back())) {
        s.pop_back();
    }
    if (!s.empty()) {
        s.pop_back();
    }
}
} // namespace

void InputField::Focus() {
    // On this path the field does not become focused and no keyboard opens, so there is no edit
    // for EndEdit to finish.
    if (!onPadPress.empty() && InScene() && GetEngine().input.padPresses) {
        Binding::InvokeAll(onPadPress, text);
        return;
    }
    focused = true;
    UpdateLook();
    ShowKeyboard(true);
}

void InputField::EndEdit() {
    if (!focused) {
        return;
    }
    // Cleared before the bindings run, so an EndEdit called from one of them returns at once and
    // onEndEdit is not called twice for one edit.
    focused = false;
    UpdateLook();
    ShowKeyboard(false);
    Binding::InvokeAll(onEndEdit, text);
}

void InputField::SetText(std::string value) {
    // Compared before the move takes the contents of `value`. Setting the same text again redraws
    // but calls no binding; characterLimit is not applied here.
    const bool changed = value != text;
    text = std::move(value);
    UpdateLook();
    if (changed) {
        Binding::InvokeAll(onValueChanged, text);
    }
}

void InputField::Type(std::string_view typed) {
    const std::string before = text;
    size_t i = 0;
    while (i < typed.size() && focused) {
        // One UTF-8 character at a time.
        size_t len = 1;
        while (i + len < typed.size() && IsContinuation(typed[i + len])) {
            ++len;
        }
        std::string_view ch = typed.substr(i, len);
        i += len;
        if (ch == "\b") {
            PopCharacter(text);
        } else if (ch == "\n" || ch == "\r") {
            // Typing "ab" and Enter into an empty field calls onValueChanged, then onEndEdit, then
            // onSubmit; whatever follows the Enter in `typed` is dropped.
            if (text != before) {
                Binding::InvokeAll(onValueChanged, text); // what was typed before Enter counts first
            }
            EndEdit();
            Binding::InvokeAll(onSubmit, text);
            UpdateLook();
            return;
        } else if (static_cast<unsigned char>(ch[0]) < 0x20 || ch[0] == 0x7F) {
            // The unsigned cast in the test matters: where char is signed, the first byte of "é"
            // would be negative and the letter would be dropped here.
            continue; // other control characters are not text
        } else if (characterLimit <= 0 || CountCharacters(text) < static_cast<size_t>(characterLimit)) {
            text += ch;
        }
    }
    UpdateLook();
    // One call covers everything typed in this pass, and there is none when it cancels out, as "a"
    // followed by a backspace does.
    if (text != before) {
        Binding::InvokeAll(onValueChanged, text);
    }
}

void InputField::Append(std::string_view characters) {
    std::string value = text;
    size_t i = 0;
    while (i < characters.size()) {
        size_t len = 1;
        while (i + len < characters.size() && IsContinuation(characters[i + len])) {
            ++len;
        }
        // Stops at the first character that does not fit: with a limit of 3, "ab" plus "cde"
        // becomes "abc". Working on a copy lets SetText see one change and call onValueChanged
        // once.
        if (characterLimit > 0 && CountCharacters(value) >= static_cast<size_t>(characterLimit)) {
            break;
        }
        value.append(characters.substr(i, len));
        i += len;
    }
    SetText(std::move(value));
}

void InputField::DeleteLast() {
    std::string value = text;
    PopCharacter(value);
    // With empty text the value is unchanged, so SetText calls no onValueChanged.
    SetText(std::move(value));
}

void InputField::Submit() {
    Binding::InvokeAll(onSubmit, text);
}

void InputField::OnCreate() {
    UpdateLook();
}

void InputField::OnFrame(float) {
    if (focused && !GetEngine().input.textTyped.empty()) {
        Type(GetEngine().input.textTyped);
    }
    // Needed even when nothing was typed, since the caret's blink depends on the time.
    UpdateLook();
}

void InputField::OnDisable() {
    Control::OnDisable();
    // Disabling drops the focus without calling onEndEdit, unlike EndEdit.
    if (focused) {
        focused = false;
        ShowKeyboard(false);
    }
    UpdateLook();
}

void InputField::OnPointerReleased(Vec2, bool inside) {
    if (inside) {
        Focus();
    }
}

void InputField::ShowKeyboard(bool on) {
    if (!InScene() || GetEngine().services.keyboard == nullptr) {
        return;
    }
    ScreenKeyboard& keyboard = *GetEngine().services.keyboard;
    if (!on) {
        keyboard.Close();
        return;
    }
    keyboard.Open(ScreenArea(), text, characterLimit);
}

ScreenKeyboard::Area InputField::ScreenArea() const {
    const Rect* rect = GetRect();
    if (rect == nullptr || !InScene()) {
        return {};
    }
    const Rect::Box box = rect->WorldBox();
    const ScreenView view = ScreenView::Of(GetEngine().input);
    // Drawing pixels count downwards, so the box's top edge gives the smaller y and the height
    // below comes out positive.
    const Vec2 topLeft = view.ToDrawing({box.left, box.top});
    const Vec2 bottomRight = view.ToDrawing({box.right, box.bottom});
    return {topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
}

InputField* InputField::EditedByTap(Engine& engine, Vec2 began, Vec2 ended) {
    // As the EventSystem takes the tap: the control under the finger where it went down and where it
    // came up, the same interactive field both times.
    const ScreenView view = ScreenView::Of(engine.input);
    Control* pressed = EventSystem::HitTest(engine, view.ToUnits(began));
    auto* field = dynamic_cast<InputField*>(pressed);
    // A null `field` covers both a finger over no control and one over a control of another kind.
    if (field == nullptr || !field->IsInteractive() ||
        EventSystem::HitTest(engine, view.ToUnits(ended)) != pressed) {
        return nullptr;
    }
    return field;
}

void InputField::UpdateLook() {
    bool showPlaceholder = text.empty() && !focused;
    Engine* engine = Engine::Current();
    // Overwrites `placeholder` at each refresh, so a value assigned to it directly does not last
    // while an id is set.
    if (!placeholderId.empty() && engine != nullptr) {
        placeholder = engine->texts.Get(placeholderId);
    }
    if (textNode != nullptr) {
        textNode->richText = false;
        std::string shown = showPlaceholder && placeholderNode == nullptr ? placeholder : text;
        // The caret shows in the first half of each second of engine time: at 12.3 it is drawn, at
        // 12.7 it is not. It is added to the copy, never to `text`.
        if (focused && InScene() && std::fmod(GetEngine().Time(), 1.0) < 0.5) {
            shown += "|";
        }
        textNode->text = shown;
    }
    if (placeholderNode != nullptr) {
        placeholderNode->richText = false;
        placeholderNode->text = showPlaceholder ? placeholder : "";
    }
}

} // namespace platform
