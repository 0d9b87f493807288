// The letter grid: a pad's way to type into a text field.
#include "platform/ui/LetterGrid.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "tests/platform/ui/UiFixture.h"

namespace platform::test {
namespace {

class LetterGridTest : public UiTest {
  protected:
    // A field of at most four characters and a grid of two rows under it; the recorder notes the grid's
    // opening and closing and what the field confirms.
    void SetUp() override {
        UiTest::SetUp();
        Load(R"({"nodes": [
          {"name": "Notes", "components": [{"type": "Recorder"}]},
          {"name": "Name", "components": [{"type": "Rect", "width": 100, "height": 20},
            {"type": "InputField", "characterLimit": 4,
             "onSubmit": [{"target": "@Notes", "operation": "Note"}],
             "onPadPress": [{"target": "@Grid:LetterGrid", "operation": "Open"}]}]},
          {"name": "Grid", "position": [0, 60], "components": [{"type": "Rect", "width": 200, "height": 100},
            {"type": "LetterGrid", "field": "@Name:InputField", "keyTemplate": "@Grid/Key", "keys": "@Grid/Keys",
             "rows": ["AB", "C1é"], "pitch": [30, 20], "display": "@Grid/Shown:Text",
             "done": "@Grid/Done:Button", "shiftLabel": "@Grid/Shift:Text",
             "onOpen": [{"target": "@Notes", "operation": "Note", "arg": "opened"}],
             "onClose": [{"target": "@Notes", "operation": "Note", "arg": "closed"}]}],
           "children": [
            {"name": "Key", "active": false, "components": [{"type": "Rect", "width": 24, "height": 18},
              {"type": "Button"}], "children": [{"name": "Label", "components": [{"type": "Text"}]}]},
            {"name": "Keys", "position": [0, 20]},
            {"name": "Shown", "components": [{"type": "Text"}]},
            {"name": "Shift", "components": [{"type": "Text"}]},
            {"name": "Done", "position": [80, -40], "components": [{"type": "Rect", "width": 30, "height": 18},
              {"type": "Button", "onClick": [{"target": "@Grid:LetterGrid", "operation": "Done"}]}]}]}]})");
        grid = At("Grid").Get<LetterGrid>();
        field = At("Name").Get<InputField>();
    }
    void Click(const std::string& path) {
        Binding::InvokeAll(At(path).Get<Button>()->onClick);
        Idle();
    }
    std::vector<std::string>& Notes() { return At("Notes").Get<Recorder>()->calls; }

    LetterGrid* grid = nullptr;
    InputField* field = nullptr;
};

TEST_F(LetterGridTest, KeysAreLaidOutRowByRowEachNamedAfterItsCharacter) {
    struct Case {
        const char* key;
        Vec2 at; // local, under Keys
    };
    const Case cases[] = {
        {"A", {-15, 0}}, {"B", {15, 0}}, {"C", {-30, -20}}, {"1", {0, -20}}, {"é", {30, -20}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Node& key = At(std::string("Grid/Keys/") + c.key);
        EXPECT_TRUE(key.ActiveInHierarchy());
        EXPECT_FLOAT_EQ(key.localPosition.x, c.at.x);
        EXPECT_FLOAT_EQ(key.localPosition.y, c.at.y);
    }
    EXPECT_EQ(At("Grid/Keys").ChildCount(), 5u);
    EXPECT_FALSE(At("Grid/Key").ActiveSelf()); // the template itself stays out of sight
}

// Pressed with a pad's button the field opens the grid instead of waiting for typing; pressed by a finger
// or a key it takes the focus as ever.
TEST_F(LetterGridTest, OnlyAPadsPressOpensTheGrid) {
    field->Focus();
    EXPECT_TRUE(field->IsFocused());
    EXPECT_FALSE(grid->IsOpen());
    field->EndEdit();

    engine->input.padPresses = true;
    field->Focus();
    EXPECT_FALSE(field->IsFocused());
    EXPECT_TRUE(grid->IsOpen());
    EXPECT_EQ(Notes(), std::vector<std::string>{"opened"});
}

TEST_F(LetterGridTest, KeysTypeAsFarAsTheLimitAndBackDeletesThenCloses) {
    grid->Open();
    Idle();
    EXPECT_FALSE(At("Grid/Done").Get<Button>()->interactable); // nothing to confirm yet
    EXPECT_EQ(At("Grid/Keys/A/Label").Get<Text>()->text, "A");
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* text;
    };
    const Step steps[] = {
        // A name's first letter is a capital, the rest small letters.
        {"A", [&] { Click("Grid/Keys/A"); }, "A"},
        {"B", [&] { Click("Grid/Keys/B"); }, "Ab"},
        {"shift",
         [&] {
             grid->Shift();
             Click("Grid/Keys/C");
         },
         "AbC"},
        {"é", [&] { Click("Grid/Keys/é"); }, "AbCé"},
        {"past the limit", [&] { Click("Grid/Keys/1"); }, "AbCé"},
        {"delete", [&] { grid->Delete(); }, "AbC"},
        {"the back key",
         [&] {
             engine->input.backKeyDown = true;
             Idle();
         },
         "Ab"},
        {"a keyboard", [&] { Idle("\bx"); }, "Ax"},
        {"space", [&] { grid->Space(); }, "Ax "},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(field->text, s.text);
        EXPECT_TRUE(grid->IsOpen());
    }
    EXPECT_EQ(At("Grid/Shown").Get<Text>()->text.substr(0, 3), "Ax ");
    EXPECT_TRUE(At("Grid/Done").Get<Button>()->interactable);

    // The back key with nothing left closes the grid.
    field->SetText("");
    engine->input.backKeyDown = true;
    Idle();
    EXPECT_FALSE(grid->IsOpen());
    EXPECT_EQ(Notes(), (std::vector<std::string>{"opened", "closed"}));
}

TEST_F(LetterGridTest, DoneClosesTheGridAndConfirmsTheField) {
    for (const char* how : {"done", "enter"}) {
        SCOPED_TRACE(how);
        Notes().clear();
        field->SetText("");
        grid->Open();
        Click("Grid/Keys/B");
        if (std::string(how) == "done") {
            Click("Grid/Done");
        } else {
            Idle("\n"); // a keyboard's Enter
        }
        EXPECT_FALSE(grid->IsOpen());
        EXPECT_EQ(Notes(), (std::vector<std::string>{"opened", "closed", "B"}));
    }
}

} // namespace
} // namespace platform::test
