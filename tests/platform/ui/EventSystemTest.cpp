#include "platform/ui/EventSystem.h"
#include "platform/scene/Instantiate.h"
#include "platform/services/ScreenKeyboard.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "tests/platform/ui/UiFixture.h"

namespace platform::test {
namespace {

// Buttons that note their own clicks on the "Log" recorder.
std::string ButtonJson(const std::string& name, const std::string& extra = "") {
    return R"({"type": "Button", "onClick": [{"target": "@Log", "operation": "Note", "arg": ")" + name +
           R"("}])" + extra + "}";
}

const char* kOverlap = R"({"nodes": [
  {"name": "Log", "components": [{"type": "Recorder"}]},
  {"name": "A", "components": [{"type": "Rect", "width": 100, "height": 50, "pivot": [0, 0]}, BUTTON_A]},
  {"name": "B", "position": [50, 25], "scale": [2, 2],
   "components": [{"type": "Rect", "width": 40, "height": 40}, BUTTON_B]},
  {"name": "Closed", "position": [-100, 0], "scale": [0, 0], "children": [
    {"name": "Hidden", "components": [{"type": "Rect", "width": 400, "height": 400}, BUTTON_HIDDEN]}]},
  {"name": "Faded", "components": [{"type": "OpacityGroup", "alpha": 0}], "children": [
    {"name": "Ghost", "position": [-150, -80], "components": [{"type": "Rect", "width": 40, "height": 40}, BUTTON_GHOST]}]},
  {"name": "Off", "active": false, "position": [-150, 80],
   "components": [{"type": "Rect", "width": 40, "height": 40}, BUTTON_OFF]},
  {"name": "Under", "position": [150, -80], "components": [{"type": "Rect", "width": 40, "height": 40}, BUTTON_UNDER]},
  {"name": "Cover", "position": [150, -80], "components": [{"type": "Rect", "width": 60, "height": 60}, {"type": "Image"}]},
  {"name": "Icon", "position": [-150, -20], "components": [{"type": "Rect", "width": 40, "height": 20}, BUTTON_ICON],
   "children": [{"name": "Picture", "position": [0, 15], "components": [
     {"type": "Rect", "width": 20, "height": 20}, {"type": "Image"}]}]},
  {"name": "Behind", "position": [200, 0], "components": [{"type": "Rect", "width": 20, "height": 20}, BUTTON_BEHIND]},
  {"name": "Glass", "position": [200, 0], "components": [{"type": "Rect"}, {"type": "Image", "color": "clear"}]},
  {"name": "Mirror", "position": [-200, 100], "scale": [-1, 1],
   "components": [{"type": "Rect", "width": 20, "height": 20, "pivot": [0, 0]}, BUTTON_MIRROR]}
]})";

std::string OverlapScene() {
    std::string s = kOverlap;
    auto put = [&s](const std::string& key, const std::string& value) {
        s.replace(s.find(key), key.size(), value);
    };
    put("BUTTON_A", ButtonJson("A"));
    put("BUTTON_B", ButtonJson("B"));
    put("BUTTON_HIDDEN", ButtonJson("Hidden"));
    put("BUTTON_GHOST", ButtonJson("Ghost"));
    put("BUTTON_OFF", ButtonJson("Off"));
    put("BUTTON_UNDER", ButtonJson("Under"));
    put("BUTTON_ICON", ButtonJson("Icon"));
    put("BUTTON_MIRROR", ButtonJson("Mirror"));
    put("BUTTON_BEHIND", ButtonJson("Behind"));
    return s;
}

class EventSystemTest : public UiTest {};

TEST_F(EventSystemTest, HitTestsUseWorldRectanglesWithPivotScaleAndTopmostFirst) {
    Load(OverlapScene());
    struct Case {
        Vec2 point;
        const char* control; // "" for none
    };
    const Case cases[] = {
        {{5, 5}, "A"},     // pivot at the bottom-left: A spans 0..100 x 0..50
        {{85, 45}, "B"},   // B (scaled 2: 10..90 x -15..65) is drawn later, so it is on top
        {{95, 10}, "A"},   // outside B
        {{50, 60}, "B"},   // above A, inside the scaled B
        {{50, 70}, ""},    // above both
        {{-5, 5}, ""},     // left of A; the panel scaled to 0 there takes nothing
        {{-100, 0}, ""},   // the centre of the closed panel
        {{-150, -80}, ""}, // under an opacity group at 0
        {{-150, 80}, ""},  // inactive
        {{150, -80}, ""},  // an image in front swallows the pointer
        {{-150, -20}, "Icon"},
        {{-150, -5}, "Icon"},    // the icon above the button's own rectangle passes the pointer to it
        {{-210, 110}, "Mirror"}, // scale -1 mirrors the rectangle to the left of the node
        {{-190, 110}, ""},
    };
    for (const auto& c : cases) {
        Control* hit = EventSystem::HitTest(engine->Root(), c.point);
        std::string name = hit != nullptr ? hit->GetNode().name : "";
        EXPECT_EQ(name, c.control) << c.point.x << "," << c.point.y;
    }

    // Opening the closed panel makes its button take clicks.
    At("Closed").localScale = {1, 1};
    EXPECT_EQ(EventSystem::HitTest(engine->Root(), {-100, 0})->GetNode().name, "Hidden");
}

TEST_F(EventSystemTest, TouchesMakePointerEventsInOrderAndClickOnlyWhenReleasedInside) {
    Load(R"({"nodes": [
      {"name": "Log", "components": [{"type": "Recorder"}]},
      {"name": "Button", "components": [{"type": "Rect", "width": 40, "height": 20}, {"type": "Button",
        "onClick": [{"target": "@Log", "operation": "Note", "arg": "click"}],
        "onPressed": [{"target": "@Log", "operation": "Note", "arg": "pressed"}],
        "onReleased": [{"target": "@Log", "operation": "Note", "arg": "released"}],
        "onEntered": [{"target": "@Log", "operation": "Note", "arg": "entered"}],
        "onLeft": [{"target": "@Log", "operation": "Note", "arg": "left"}]}]}]})");
    auto& calls = At("Log").Get<Recorder>()->calls;

    Tap({0, 0});
    EXPECT_EQ(calls, (std::vector<std::string>{"entered", "pressed", "released", "click", "left"}));

    // Drag off and back on while held, then release outside: no click.
    calls.clear();
    Finger(TouchPhase::Began, {5, 5});
    Finger(TouchPhase::Moved, {100, 100});
    Finger(TouchPhase::Stationary, {100, 100});
    Finger(TouchPhase::Moved, {0, 0});
    Finger(TouchPhase::Moved, {100, 0});
    Finger(TouchPhase::Ended, {100, 0});
    EXPECT_EQ(calls, (std::vector<std::string>{"entered", "pressed", "left", "entered", "left", "released"}));

    // A touch that began elsewhere and slides onto the button neither presses nor clicks it.
    calls.clear();
    Finger(TouchPhase::Began, {100, 0});
    Finger(TouchPhase::Moved, {0, 0});
    Finger(TouchPhase::Ended, {0, 0});
    EXPECT_EQ(calls, (std::vector<std::string>{"entered", "left"}));

    // A touch that disappears without an end releases without a click.
    calls.clear();
    Finger(TouchPhase::Began, {0, 0});
    Idle();
    EXPECT_EQ(calls, (std::vector<std::string>{"entered", "pressed", "released", "left"}));

    // Not interactable: nothing at all; emulated touches are not the UI's.
    calls.clear();
    At("Button").Get<Button>()->interactable = false;
    Tap({0, 0});
    At("Button").Get<Button>()->interactable = true;
    ScreenView view(960, 540);
    for (TouchPhase phase : {TouchPhase::Began, TouchPhase::Ended}) {
        engine->input.touches = {Touch{1, phase, view.ToPixels({0, 0}), true}};
        events.Process(*engine);
        engine->input.EndTick();
    }
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(log.Texts().empty()) << log.Texts().front();
}

class VolumeHandler : public Component {
  public:
    Slider* slider = nullptr;
    int calls = 0;
    std::vector<float> values;
    // Like a settings screen: the handler writes the value back into the slider that called it.
    void ChangeVolume(float value) {
        ++calls;
        values.push_back(value);
        slider->SetValue(value);
    }
};
const Registration<VolumeHandler> volumeRegistration{"VolumeHandler", [](auto& t) {
                                                         t.Field("slider", &VolumeHandler::slider);
                                                         t.Op("ChangeVolume", &VolumeHandler::ChangeVolume);
                                                     }};

TEST_F(EventSystemTest, SliderRaisesItsEventOnlyWhenTheValueChanges) {
    Load(R"({"nodes": [
      {"name": "Settings", "components": [{"type": "VolumeHandler", "slider": "@Music:Slider"}]},
      {"name": "Music", "position": [0, 0], "components": [{"type": "Rect", "width": 100, "height": 10},
        {"type": "Slider", "value": 0.25, "handle": "@Music/Handle", "fill": "@Music/Fill",
         "onValueChanged": [{"target": "@Settings", "operation": "ChangeVolume"}]}],
       "children": [{"name": "Handle"}, {"name": "Fill", "components": [{"type": "Rect", "pivot": [0, 0.5]}]}]}]})");
    auto* handler = At("Settings").Get<VolumeHandler>();
    auto* slider = At("Music").Get<Slider>();
    EXPECT_FLOAT_EQ(At("Music/Handle").localPosition.x, -25.0f); // a quarter along -50..50
    EXPECT_FLOAT_EQ(At("Music/Fill").Get<Rect>()->width, 25.0f);

    slider->SetValue(0.25f);
    EXPECT_EQ(handler->calls, 0);
    slider->SetValue(0.8f);
    EXPECT_EQ(handler->values, std::vector<float>{0.8f}); // the handler's write-back ends the chain
    slider->SetValue(7.0f);
    slider->SetValue(1.0f);
    slider->SetValue(-3.0f);
    EXPECT_EQ(handler->values, (std::vector<float>{0.8f, 1.0f, 0.0f}));
    handler->ChangeVolume(0.5f); // a call from elsewhere raises the event once more, with the same value
    EXPECT_EQ(handler->values, (std::vector<float>{0.8f, 1.0f, 0.0f, 0.5f, 0.5f}));

    // Dragging along the rectangle picks the value under the finger, clamped at the ends.
    handler->values.clear();
    Finger(TouchPhase::Began, {-50, 0});
    Finger(TouchPhase::Moved, {25, 30}); // above the slider still drags
    Finger(TouchPhase::Moved, {90, 0});
    Finger(TouchPhase::Moved, {95, 0});
    Finger(TouchPhase::Ended, {95, 0});
    EXPECT_EQ(handler->values, (std::vector<float>{0.0f, 0.75f, 1.0f}));
    EXPECT_FLOAT_EQ(At("Music/Handle").localPosition.x, 50.0f);
}

TEST_F(EventSystemTest, InputFieldFocusesOnClickTakesTypedTextAndConfirmsWithEnter) {
    Load(R"({"nodes": [
      {"name": "Log", "components": [{"type": "Recorder"}]},
      {"name": "Changes", "components": [{"type": "Recorder"}]},
      {"name": "Submits", "components": [{"type": "Recorder"}]},
      {"name": "Name", "components": [{"type": "Rect", "width": 100, "height": 20},
        {"type": "InputField", "placeholder": "Your name", "characterLimit": 5, "textNode": "@Name/Text:Text",
         "onEndEdit": [{"target": "@Log", "operation": "Note"}],
         "onValueChanged": [{"target": "@Changes", "operation": "Note"}],
         "onSubmit": [{"target": "@Submits", "operation": "Note"}]}],
       "children": [{"name": "Text", "components": [{"type": "Text", "text": "<b>not markup</b>"}]}]},
      {"name": "Elsewhere", "position": [0, 100], "components": [{"type": "Rect"}, {"type": "Button"}]}]})");
    auto* field = At("Name").Get<InputField>();
    auto* shown = At("Name/Text").Get<Text>();
    auto& calls = At("Log").Get<Recorder>()->calls;
    EXPECT_EQ(shown->text, "Your name");
    EXPECT_FALSE(shown->richText);

    Idle("ignored while not focused");
    EXPECT_EQ(field->text, "");
    Tap({0, 0});
    ASSERT_TRUE(field->IsFocused());
    Idle("héllo wörld"); // the limit counts characters, not bytes
    EXPECT_EQ(field->text, "héllo");
    Idle("\b\b");
    EXPECT_EQ(field->text, "hél");
    EXPECT_EQ(TextOf(At("Name")), "hél");
    Idle("p\nafter"); // enter confirms; what follows is not typed into the field
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(field->text, "hélp");
    EXPECT_EQ(calls, std::vector<std::string>{"hélp"});
    EXPECT_EQ(shown->text, "hélp");

    // Pressing elsewhere ends the edit too.
    Tap({0, 0});
    Idle("\b\b\b\b\b<b>");
    Tap({0, 100});
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(calls, (std::vector<std::string>{"hélp", "<b>"}));
    EXPECT_EQ(TextOf(At("Name/Text")), "<b>"); // shown as typed
    // Each tick's typing is one change; only Enter submits, pressing elsewhere does not.
    EXPECT_EQ(At("Changes").Get<Recorder>()->calls,
              (std::vector<std::string>{"héllo", "hél", "hélp", "<b>"}));
    EXPECT_EQ(At("Submits").Get<Recorder>()->calls, std::vector<std::string>{"hélp"});
}

// Notes what the field asks of the on-screen keyboard.
class FakeKeyboard : public ScreenKeyboard {
  public:
    std::vector<std::string> calls;
    void Open(const Area& a, const std::string& text, int limit) override {
        calls.push_back("open " + std::to_string(static_cast<int>(a.x)) + "," +
                        std::to_string(static_cast<int>(a.y)) + " " + std::to_string(static_cast<int>(a.w)) +
                        "x" + std::to_string(static_cast<int>(a.h)) + " '" + text + "' " +
                        std::to_string(limit));
    }
    void Close() override { calls.push_back("close"); }
};

// The keyboard opens over the field (960 x 540 pixels, 2 per unit: the 100 x 20 field at the centre spans
// 200 x 40 pixels from 380,250) with the text so far, and closes however the edit ends.
TEST_F(EventSystemTest, AFocusedInputFieldOpensTheScreenKeyboardOverItselfUntilTheEditEnds) {
    FakeKeyboard keyboard;
    engine->services.keyboard = &keyboard;
    Load(R"({"nodes": [
      {"name": "Name", "components": [{"type": "Rect", "width": 100, "height": 20},
        {"type": "InputField", "text": "Al", "characterLimit": 12}]},
      {"name": "Elsewhere", "position": [0, 100], "components": [{"type": "Rect"}, {"type": "Button"}]}]})");
    EXPECT_TRUE(keyboard.calls.empty());
    const std::string opened = "open 380,250 200x40 'Al' 12";

    Tap({0, 0});
    Idle("ex\n"); // confirming closes it
    EXPECT_EQ(keyboard.calls, (std::vector<std::string>{opened, "close"}));

    keyboard.calls.clear();
    Tap({0, 0});
    Tap({0, 100}); // so does pressing elsewhere
    EXPECT_EQ(keyboard.calls, (std::vector<std::string>{"open 380,250 200x40 'Alex' 12", "close"}));

    keyboard.calls.clear();
    Tap({0, 0});
    At("Name").SetActive(false); // and the field going away while focused
    At("Name").SetActive(true);
    Tap({0, 100});
    EXPECT_EQ(keyboard.calls, (std::vector<std::string>{"open 380,250 200x40 'Alex' 12", "close"}));
    engine->services.keyboard = nullptr;
}

// Before the game has seen a tap, the field that tap will open (a browser raises its keyboard only inside
// the tap's own handler): the same field under the finger where it went down and where it came up, live,
// interactable and in front; and its place on the screen, as the keyboard opens there.
TEST_F(EventSystemTest, TheFieldATapWillOpenIsKnownBeforeTheTapIsTaken) {
    Load(R"({"nodes": [
      {"name": "Name", "components": [{"type": "Rect", "width": 100, "height": 20}, {"type": "InputField"}]},
      {"name": "Locked", "position": [0, 60], "components": [{"type": "Rect", "width": 100, "height": 20},
        {"type": "InputField", "interactable": false}]},
      {"name": "Button", "position": [0, 100], "components": [{"type": "Rect"}, {"type": "Button"}]},
      {"name": "Behind", "position": [0, -60], "components": [{"type": "Rect", "width": 100, "height": 20},
        {"type": "InputField"}]},
      {"name": "Cover", "position": [0, -60], "components": [{"type": "Rect", "width": 120, "height": 40},
        {"type": "Image", "raycastTarget": true}]}]})");
    const ScreenView view(engine->input.screenWidth, engine->input.screenHeight);
    auto* name = At("Name").Get<InputField>();
    const struct {
        const char* what;
        Vec2 began;
        Vec2 ended;
        InputField* opens;
    } cases[] = {
        {"a tap on the field", {0, 0}, {10, 2}, name},
        {"a tap that slides off it", {0, 0}, {0, 40}, nullptr},
        {"a tap that slides onto it", {0, 40}, {0, 0}, nullptr},
        {"a field that takes no taps", {0, 60}, {0, 60}, nullptr},
        {"a button", {0, 100}, {0, 100}, nullptr},
        {"a field behind a panel", {0, -60}, {0, -60}, nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InputField::EditedByTap(*engine, view.ToPixels(c.began), view.ToPixels(c.ended)), c.opens)
            << c.what;
    }
    const ScreenKeyboard::Area area = name->ScreenArea();
    EXPECT_EQ((std::vector<float>{area.x, area.y, area.w, area.h}), (std::vector<float>{380, 250, 200, 40}));
    EXPECT_FALSE(name->IsFocused()) << "asking takes no tap";
}

// A binding whose target names a type calls that type's operation only; without a type every component of
// the node that has the operation is called.
TEST_F(EventSystemTest, ABindingToATypeCallsOnlyThatTypesOperation) {
    Load(R"({"nodes": [
      {"name": "Log", "components": [{"type": "Recorder"}, {"type": "Rect"}, {"type": "Recorder"}]},
      {"name": "Typed", "components": [{"type": "Rect"}, {"type": "Button",
        "onClick": [{"target": "@Log:Recorder", "operation": "Plain"}]}]},
      {"name": "Any", "position": [0, 100], "components": [{"type": "Rect"}, {"type": "Button",
        "onClick": [{"target": "@Log", "operation": "Plain"}, {"target": "@Log:Rect", "operation": "Plain"}]}]}]})");
    std::string error;
    ASSERT_TRUE(PressControl(*engine, "Typed", error)) << error;
    ASSERT_TRUE(ReleaseControl(*engine, "Typed", error)) << error;
    const auto recorders = At("Log").GetAll<Recorder>();
    ASSERT_EQ(recorders.size(), 2u);
    EXPECT_EQ(recorders[0]->calls, std::vector<std::string>{"plain"});
    EXPECT_EQ(recorders[1]->calls, std::vector<std::string>{"plain"});
    ASSERT_TRUE(PressControl(*engine, "Any", error)) << error;
    ASSERT_TRUE(ReleaseControl(*engine, "Any", error)) << error;
    EXPECT_EQ(recorders[0]->calls, (std::vector<std::string>{"plain", "plain"}));
    // A Rect has no Plain: the typed binding calls nothing and says so.
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST_F(EventSystemTest, ScriptedPressAndReleaseClickLiveControlsAndExplainFailures) {
    Load(OverlapScene());
    auto& calls = At("Log").Get<Recorder>()->calls;
    std::string error;
    ASSERT_TRUE(PressControl(*engine, "@B", error)) << error;
    Idle();
    EXPECT_TRUE(calls.empty());
    ASSERT_TRUE(ReleaseControl(*engine, "B", error)) << error;
    EXPECT_EQ(calls, std::vector<std::string>{"B"});

    // Covered controls can still be pressed by path: the script names what it means.
    ASSERT_TRUE(PressControl(*engine, "Under", error)) << error;
    ASSERT_TRUE(ReleaseControl(*engine, "Under", error)) << error;
    EXPECT_EQ(calls, (std::vector<std::string>{"B", "Under"}));

    At("A").Get<Button>()->interactable = false;
    struct Case {
        const char* path;
        const char* reason;
    };
    const Case cases[] = {
        {"Nowhere", "no node at \"Nowhere\""},
        {"Cover", "no control"},
        {"Closed/Hidden", "hidden (scaled to 0)"},
        {"Faded/Ghost", "hidden (opacity 0)"},
        {"Off", "inactive"},
        {"A", "not interactable"},
    };
    for (const auto& c : cases) {
        error.clear();
        EXPECT_FALSE(PressControl(*engine, c.path, error)) << c.path;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.path << ": " << error;
    }
    EXPECT_FALSE(ReleaseControl(*engine, "B", error));
    EXPECT_NE(error.find("not pressed"), std::string::npos);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(EventSystemTest, TextOfReadsFieldsTextsAndLabelsWithoutMarkup) {
    Load(R"({"nodes": [
      {"name": "Score", "components": [{"type": "Text", "text": "<color=white>Got:</color> <b>12</b>"}]},
      {"name": "Play", "components": [{"type": "Rect"}, {"type": "Button"}], "children": [
        {"name": "Hidden", "active": false, "components": [{"type": "Text", "text": "no"}]},
        {"name": "Label", "components": [{"type": "Text", "text": "Play"}]}]},
      {"name": "Empty"}]})");
    EXPECT_EQ(TextOf(At("Score")), "Got: 12");
    EXPECT_EQ(TextOf(At("Play")), "Play");
    EXPECT_EQ(TextOf(At("Empty")), std::nullopt);
}

TEST_F(EventSystemTest, BindingsAreCheckedAtLoadAndCopiedTemplatesCallTheirOwnCopies) {
    struct Case {
        const char* binding;
        const char* message;
    };
    const Case cases[] = {
        {R"({"operation": "Plain"})", "expected the binding's target"},
        {R"({"target": "@Log"})", "expected the binding's operation"},
        {R"({"target": "@Nope", "operation": "Plain"})", "no node at \"Nope\""},
        {R"({"target": "@Log", "operation": "Plain", "arg": [1]})", "expected a number"},
        {R"({"target": "@Log", "operation": "Plain", "extra": 1})", "unknown key"},
        {R"("@Log")", "expected a binding"},
    };
    int n = 0;
    for (const auto& c : cases) {
        std::string name = "Bad" + std::to_string(++n); // parsed files are cached by name
        std::ofstream(dir / ("Scenes/" + name + ".json"))
            << R"({"nodes": [{"name": "Log", "components": [{"type": "Recorder"}]}, {"name": "B", "components": [
                {"type": "Button", "onClick": [)" +
                   std::string(c.binding) + "]}]}]}";
        try {
            engine->LoadSceneNow(name);
            ADD_FAILURE() << "loaded " << c.binding;
        } catch (const DataError& e) {
            EXPECT_NE(e.message.find(c.message), std::string::npos) << c.binding << ": " << e.what();
            EXPECT_NE(e.pointer.find("/onClick/0"), std::string::npos) << e.pointer;
        }
    }

    // In a template, a binding to a node of the template follows the copy.
    std::filesystem::create_directories(dir / "Game/Prefab");
    std::ofstream(dir / "Game/Prefab/Item.json") << R"({"name": "Item", "components": [{"type": "Recorder"},
        {"type": "Rect"}, {"type": "Button", "onClick": [{"target": "@", "operation": "Note", "arg": 3}]}]})";
    Load(R"({"nodes": [{"name": "List"}]})");
    Node& first = Instantiate(engine->resources.Template("Game/Prefab/Item"), At("List"));
    Node& second = Instantiate(engine->resources.Template("Game/Prefab/Item"), At("List"));
    second.localPosition = {100, 0};
    Tap({100, 0});
    EXPECT_TRUE(first.Get<Recorder>()->calls.empty());
    EXPECT_EQ(second.Get<Recorder>()->calls, std::vector<std::string>{""}); // an int given to a string op
    // A binding to an operation the target lacks is logged, not fatal.
    second.Get<Button>()->onClick[0].operation = "Missing";
    Tap({100, 0});
    ASSERT_FALSE(log.Texts().empty());
    EXPECT_NE(log.Texts().back().find("no operation Missing on List/Item"), std::string::npos)
        << log.Texts().back();
}

} // namespace
} // namespace platform::test
