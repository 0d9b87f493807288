// A game controller plugged into a running window: SDL's virtual controller stands in for a real pad, so
// its buttons and stick reach the game through SDL's own controller events. The video driver is the dummy
// one unless SDL_VIDEODRIVER names another (x11 under Xvfb, where it passes as well).
#include "platform/engine/Engine.h"
#include "platform/sdl/SdlApp.h"
#include "platform/ui/Button.h"
#include "platform/ui/Rect.h"
#include "tests/platform/Probe.h"
#include "tests/platform/ui/UiFixture.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace platform::test {
namespace {

// Counts what a run would see of the pad: swipes begun (with their direction) and back keys.
class RunWatch : public Component {
  public:
    std::vector<std::string> seen;

  protected:
    void OnFrame(float) override {
        const Input& in = GetEngine().input;
        for (const Touch& t : in.touches) {
            if (t.emulated && t.phase == TouchPhase::Began) {
                start = t.position;
            } else if (t.emulated && t.phase == TouchPhase::Ended) {
                const Vec2 d = t.position - start;
                seen.push_back(std::abs(d.x) > std::abs(d.y) ? (d.x > 0 ? "swipe right" : "swipe left")
                                                             : (d.y > 0 ? "swipe up" : "swipe down"));
            }
        }
        if (in.backKeyDown) {
            seen.push_back("back");
        }
    }

  private:
    Vec2 start;
};
const Registration<RunWatch> runWatchRegistration{"RunWatch"};

class VirtualPad : public ::testing::Test {
  protected:
    void SetUp() override {
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        // SDL hands controller events only to a window with the keyboard focus, which the dummy driver's
        // window never gets; a real one does, under Xvfb too.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        engine = std::make_unique<Engine>(Engine::Options{.resources = VELMORA_RESOURCES}, log);
        app = std::make_unique<SdlApp>(*engine, SdlApp::Options{});
        ASSERT_TRUE(app->Ok()) << app->Error();
        notes = &engine->Root().CreateChild("Notes").Add<Recorder>();
        // Two buttons side by side, a menu the focus walks.
        for (const char* name : {"Left", "Right"}) {
            Node& node = engine->Root().CreateChild(name);
            node.localPosition = {std::string(name) == "Left" ? -60.0f : 60.0f, 0.0f, 0.0f};
            node.Add<Rect>().SetSizeDelta({80.0f, 30.0f});
            Binding note;
            note.target = &notes->GetNode();
            note.operation = "Note";
            note.arg = std::string(name);
            note.hasArg = true;
            node.Add<Button>().onClick.push_back(note);
        }
    }
    void TearDown() override {
        SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
        if (pad != nullptr) {
            SDL_JoystickClose(pad);
        }
        if (index >= 0) {
            SDL_JoystickDetachVirtual(index);
        }
        app.reset();
    }
    // Plugs in a controller with every standard button and axis, in SDL's order.
    void PlugIn() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Virtual Pad";
        index = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(index, 0) << SDL_GetError();
        pad = SDL_JoystickOpen(index);
        ASSERT_NE(pad, nullptr) << SDL_GetError();
        Steps(2);
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(app->Step());
        }
    }
    // A button held for one frame, then let go.
    void Tap(SDL_GameControllerButton button) {
        SDL_JoystickSetVirtualButton(pad, button, 1);
        Steps(1);
        SDL_JoystickSetVirtualButton(pad, button, 0);
        Steps(1);
    }
    void Stick(SDL_GameControllerAxis axis, Sint16 value) {
        SDL_JoystickSetVirtualAxis(pad, axis, value);
        Steps(1);
        SDL_JoystickSetVirtualAxis(pad, axis, 0);
        Steps(1);
    }
    bool Logged(const std::string& text) const {
        for (const auto& line : log.lines) {
            if (line.message.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    MemoryLog log;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<SdlApp> app;
    Recorder* notes = nullptr;
    int index = -1;
    SDL_Joystick* pad = nullptr;
};

TEST_F(VirtualPad, APluggedInPadWorksTheMenuAndUnplugsCleanly) {
    Steps(1);
    ASSERT_NO_FATAL_FAILURE(PlugIn());
    EXPECT_TRUE(Logged("Controller connected: ")) << "the window opened the pad";

    Tap(SDL_CONTROLLER_BUTTON_A); // the first press only shows the focus, on Left
    EXPECT_TRUE(notes->calls.empty());
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> notes;
    };
    const Step steps[] = {
        {"A presses", [&] { Tap(SDL_CONTROLLER_BUTTON_A); }, {"Left"}},
        {"the d-pad moves", [&] { Tap(SDL_CONTROLLER_BUTTON_DPAD_RIGHT); }, {}},
        {"start presses too", [&] { Tap(SDL_CONTROLLER_BUTTON_START); }, {"Right"}},
        {"a stick flick moves", [&] { Stick(SDL_CONTROLLER_AXIS_LEFTX, -32768); }, {}},
        {"A again", [&] { Tap(SDL_CONTROLLER_BUTTON_A); }, {"Left"}},
        {"the right stick moves nothing", [&] { Stick(SDL_CONTROLLER_AXIS_RIGHTX, 32767); }, {}},
        {"so A stays on Left", [&] { Tap(SDL_CONTROLLER_BUTTON_A); }, {"Left"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        notes->calls.clear();
        s.act();
        Steps(2); // keys wait for a still screen: this one holds still at once
        EXPECT_EQ(notes->calls, s.notes);
    }

    SDL_JoystickClose(pad);
    pad = nullptr;
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    index = -1;
    Steps(2);
    EXPECT_TRUE(Logged("Controller disconnected"));
    // Plugged in again, it works again.
    ASSERT_NO_FATAL_FAILURE(PlugIn());
    notes->calls.clear();
    Tap(SDL_CONTROLLER_BUTTON_A);
    Steps(2);
    EXPECT_EQ(notes->calls, std::vector<std::string>{"Left"});
}

// With no menu open (a run) the d-pad and the stick swipe, A jumps (a swipe right), B and Start are the
// back key.
TEST_F(VirtualPad, InARunThePadSwipesAndBAndStartAreTheBackKey) {
    for (const char* name : {"Left", "Right"}) {
        engine->Root().Find(name)->SetActive(false);
    }
    auto& watch = engine->Root().CreateChild("Watch").Add<RunWatch>();
    ASSERT_NO_FATAL_FAILURE(PlugIn());
    Tap(SDL_CONTROLLER_BUTTON_DPAD_UP);
    Steps(4); // a swipe takes three ticks
    Stick(SDL_CONTROLLER_AXIS_LEFTY, 32767);
    Steps(4);
    Tap(SDL_CONTROLLER_BUTTON_A);
    Steps(4);
    Tap(SDL_CONTROLLER_BUTTON_B);
    Tap(SDL_CONTROLLER_BUTTON_START); // pauses, as the back key does
    Steps(1);
    EXPECT_EQ(watch.seen,
              (std::vector<std::string>{"swipe up", "swipe down", "swipe right", "back", "back"}));
}

} // namespace
} // namespace platform::test
