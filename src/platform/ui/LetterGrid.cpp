/*
 * Builds a grid of letter buttons and turns their presses into edits of an InputField. BuildKeys
 * copies the template once per character and binds each copy's click to Type, which applies the
 * current case and appends to the field. The text itself lives in the field; the grid keeps only
 * whether it is open and which case is in force. ShowCase must follow each change of case to
 * relabel the keys, and UpdateLook redraws the display and the done button from the field's text.
 */
#include "platform/ui/LetterGrid.h"

#include "platform/engine/Engine.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Node.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

#include <cmath>

namespace platform {

namespace {
// BuildKeys refers to this class and to Type by the strings "LetterGrid" and "Type", so a renaming
// here has to be made there too.
const Registration<LetterGrid> registration{"LetterGrid", [](auto& t) {
                                                t.Field("field", &LetterGrid::field);
                                                t.Field("keyTemplate", &LetterGrid::keyTemplate);
                                                t.Field("keys", &LetterGrid::keys);
                                                t.Field("rows", &LetterGrid::rows);
                                                t.Field("pitch", &LetterGrid::pitch);
                                                t.Field("display", &LetterGrid::display);
                                                t.Field("done", &LetterGrid::done);
                                                t.Field("shiftLabel", &LetterGrid::shiftLabel);
                                                t.Field("onOpen", &LetterGrid::onOpen);
                                                t.Field("onClose", &LetterGrid::onClose);
                                                t.Op("Open", &LetterGrid::Open);
                                                t.Op("Close", &LetterGrid::Close);
                                                t.Op("Type", &LetterGrid::Type);
                                                t.Op("Space", &LetterGrid::Space);
                                                t.Op("Delete", &LetterGrid::Delete);
                                                t.Op("Shift", &LetterGrid::Shift);
                                                t.Op("Done", &LetterGrid::Done);
                                            }};

// The characters of a row, one UTF-8 sequence each.
std::vector<std::string> Characters(const std::string& row) {
    std::vector<std::string> out;
    for (char c : row) {
        // A continuation byte joins the character before it; one at the very start has none to
        // join and becomes an entry of its own.
        if ((static_cast<unsigned char>(c) & 0xC0) == 0x80 && !out.empty()) {
            out.back() += c;
        } else {
            out.emplace_back(1, c);
        }
    }
    return out;
}

// Only the Latin letters have a small form here; other characters stay as they are.
std::string InCase(const std::string& character, bool capitals) {
    // More than one byte means a character outside ASCII, which has no case change here.
    if (character.size() != 1) {
        return character;
    }
    char c = character[0];
    if (capitals && c >= 'a' && c <= 'z') {
        c = static_cast<char>(c - 'a' + 'A');
    } else if (!capitals && c >= 'A' && c <= 'Z') {
        c = static_cast<char>(c - 'A' + 'a');
    }
    return std::string(1, c);
}

void Label(Node& node, const std::string& text) {
    for (Text* t : node.GetAll<Text>()) {
        t->richText = false;
        t->text = text;
    }
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        Label(*node.Child(i), text);
    }
}
} // namespace

void LetterGrid::OnCreate() {
    BuildKeys();
}

void LetterGrid::BuildKeys() {
    // The check on `copies` keeps a second call from adding another set of keys.
    if (keyTemplate == nullptr || keys == nullptr || !copies.empty()) {
        return;
    }
    for (size_t r = 0; r < rows.size(); ++r) {
        const std::vector<std::string> characters = Characters(rows[r]);
        // Centres the row on x = 0: ten characters at a pitch of 26 start at -0.5 * 9 * 26 = -117
        // and end at +117.
        const float first = -0.5f * static_cast<float>(characters.size() - 1) * pitch.x;
        for (size_t i = 0; i < characters.size(); ++i) {
            Node& key = Instantiate(*keyTemplate, *keys);
            // The name keeps the character as written in `rows`; ShowCase derives each label from
            // it, so changing a key's name changes its label.
            key.name = characters[i];
            key.localPosition = {first + static_cast<float>(i) * pitch.x, -static_cast<float>(r) * pitch.y,
                                 0.0f};
            if (auto* button = key.Get<Button>()) {
                Binding type;
                type.target = &GetNode();
                type.type = "LetterGrid";
                type.operation = "Type";
                type.arg = characters[i];
                type.hasArg = true;
                // Placed first, so the letter is typed before any click bindings copied from the
                // template run.
                button->onClick.insert(button->onClick.begin(), type);
            }
            key.SetActive(true);
            copies.push_back(&key);
        }
    }
    ShowCase();
}

void LetterGrid::Open() {
    open = true;
    // A field that already holds text opens in small letters, since its first letter is there.
    autoCapital = field == nullptr || field->text.empty();
    capitals = autoCapital;
    ShowCase();
    UpdateLook();
    Binding::InvokeAll(onOpen);
}

void LetterGrid::Close() {
    if (!open) {
        return;
    }
    // Cleared before the bindings run, so a Close called from one of them does nothing.
    open = false;
    Binding::InvokeAll(onClose);
}

void LetterGrid::Type(std::string character) {
    if (field == nullptr) {
        return;
    }
    field->Append(InCase(character, capitals));
    // The capital lasts for one key: pressing A then N in an empty field gives "An". The character
    // is appended first, since changing the case earlier would make it small. Space leaves the
    // automatic capital waiting.
    if (autoCapital) {
        autoCapital = false;
        capitals = false;
        ShowCase();
    }
    UpdateLook();
}

void LetterGrid::Space() {
    if (field != nullptr) {
        field->Append(" ");
    }
    UpdateLook();
}

void LetterGrid::Delete() {
    if (field != nullptr) {
        field->DeleteLast();
    }
    UpdateLook();
}

void LetterGrid::Shift() {
    capitals = !capitals;
    // Once the player has chosen a case it holds until the next Shift; left set, this flag would
    // return the letters to small after one key.
    autoCapital = false;
    ShowCase();
}

void LetterGrid::Done() {
    // Closing first means the onClose bindings run before the field's onSubmit bindings. Submit
    // follows even if the grid was already closed.
    Close();
    if (field != nullptr) {
        field->Submit();
    }
}

void LetterGrid::ShowCase() {
    for (Node* key : copies) {
        Label(*key, InCase(key->name, capitals));
    }
    if (shiftLabel != nullptr) {
        shiftLabel->richText = false;
        // Names the case that Shift would switch to, not the one in force.
        shiftLabel->text = capitals ? "abc" : "ABC";
    }
}

void LetterGrid::OnFrame(float) {
    if (!open || field == nullptr) {
        return;
    }
    Input& input = GetEngine().input;
    if (input.backKeyDown) {
        // The emptiness test comes before the deletion, so the press that removes the last letter
        // leaves the grid open and the next one closes it.
        if (field->text.empty()) {
            Close();
            return;
        }
        field->DeleteLast();
    }
    // A keyboard types as well: Enter confirms, backspace deletes.
    for (const std::string& character : Characters(input.textTyped)) {
        // Enter ends the loop, so characters after it in the same tick are dropped.
        if (character == "\n" || character == "\r") {
            Done();
            return;
        }
        if (character == "\b") {
            field->DeleteLast();
        } else if (static_cast<unsigned char>(character[0]) >= 0x20 && character != "\x7f") {
            // Appended as typed, without InCase: a keyboard has its own shift, and the grid's case
            // and automatic capital stay as they were.
            field->Append(character);
        }
    }
    UpdateLook();
}

void LetterGrid::UpdateLook() {
    const bool empty = field == nullptr || field->text.empty();
    if (done != nullptr) {
        done->SetInteractable(!empty);
    }
    if (display != nullptr) {
        display->richText = false;
        // Blinks with a period of one second, visible for the first half; OnFrame calls this each
        // tick while the grid is open with a field, which keeps it moving.
        const bool caret = open && InScene() && std::fmod(GetEngine().Time(), 1.0) < 0.5;
        display->text = empty ? (caret ? "|" : "") : field->text + (caret ? "|" : "");
    }
}

} // namespace platform
