/*
 * Feeds made-up SDL events to SdlApp and checks what the engine's components see of them, tick by
 * tick. Push and Key fill SDL's queue, the app takes the events in Run() or Step(), and components
 * on a watcher node record the input and frame times they are given. Each test makes its app
 * before pushing events, and SDL's dummy drivers stand in for screen and sound. Quit hooks are
 * seen through the Calls() list, which the tests share and SetUp clears.
 */
#include "platform/sdl/SdlApp.h"
#include "platform/engine/Engine.h"
#include "platform/scene/TypeRegistry.h"
#include "tests/platform/Probe.h"

#include <SDL.h>

#include <gtest/gtest.h>

namespace platform::test {
namespace {

// What the game saw of the input, one entry per tick.
class InputLog : public Component {
  public:
    std::vector<std::string> ticks;

  protected:
    // Writes touches first, then the back key, then text, so an entry doesn't show the order in
    // which different kinds of input arrived. A tick without input adds an empty string, which
    // keeps the index equal to the tick.
    void OnFrame(float) override {
        const Input& in = GetEngine().input;
        std::string t;
        for (const Touch& touch : in.touches) {
            // Indexed by the phase's numeric value, so the names must stay in the order of that
            // enum.
            const char* names[] = {"began", "moved", "stationary", "ended", "cancelled"};
            t += std::string(touch.emulated ? "swipe " : "finger ") + names[static_cast<int>(touch.phase)] +
                 " ";
        }
        if (in.backKeyDown) {
            t += "back ";
        }
        // Backspace and enter arrive as characters within the text; tags make them readable in a
        // failed comparison.
        for (char c : in.textTyped) {
            t += c == '\b' ? std::string("<bs>") : c == '\n' ? std::string("<enter>") : std::string(1, c);
        }
        ticks.push_back(t);
    }
};
const Registration<InputLog> inputLogRegistration{"InputLog"};

// The frame time of every tick.
class FrameTimes : public Component {
  public:
    std::vector<float> times;

  protected:
    void OnFrame(float dt) override { times.push_back(dt); }
};
const Registration<FrameTimes> frameTimesRegistration{"FrameTimes"};

void Push(Uint32 type, std::function<void(SDL_Event&)> fill = {}) {
    // Zeroed first, so fields that fill leaves alone are 0. SDL_PushEvent copies the event into
    // the queue, so a local one will do.
    SDL_Event e{};
    e.type = type;
    if (fill) {
        fill(e);
    }
    SDL_PushEvent(&e);
}

void Key(SDL_Keycode key) {
    Push(SDL_KEYDOWN, [key](SDL_Event& e) { e.key.keysym.sym = key; });
}

class SdlAppTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Must come before an SdlApp starts SDL, which reads the drivers then. The 1 overwrites a
        // value already in the environment.
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        Calls().clear();
        engine = std::make_unique<Engine>(Engine::Options{.resources = VELMORA_RESOURCES}, log);
    }
    MemoryLog log;
    std::unique_ptr<Engine> engine;
};

TEST_F(SdlAppTest, EventsBecomeTouchesKeysAndTextThenTheGameTicksAndQuits) {
    SdlApp::Options options;
    // No quit event is pushed in this test, so the frame limit is what ends Run().
    options.maxFrames = 4;
    // Held by pointer so that the test can destroy the app while the engine lives on.
    auto app = std::make_unique<SdlApp>(*engine, options);
    ASSERT_TRUE(app->Ok()) << app->Error();
    EXPECT_NE(engine->services.audio, nullptr);
    EXPECT_NE(engine->services.vibrator, nullptr);
    Node& n = engine->Root().CreateChild("Watcher");
    auto& seen = n.Add<InputLog>();
    n.Add<Probe>().label = "watcher";

    Push(SDL_MOUSEBUTTONDOWN, [](SDL_Event& e) {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = 100;
        e.button.y = 100;
    });
    Push(SDL_MOUSEBUTTONUP, [](SDL_Event& e) {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = 100;
        e.button.y = 100;
    });
    Key(SDLK_UP);
    Key(SDLK_ESCAPE);
    Push(SDL_TEXTINPUT, [](SDL_Event& e) { SDL_strlcpy(e.text.text, "ab", sizeof e.text.text); });
    Key(SDLK_BACKSPACE);
    Key(SDLK_RETURN);
    // All the queued events are taken in the first frame, yet touches are spread out: the finger
    // ends in tick 2, the swipe moves in tick 2 and ends in tick 3, and tick 4 is empty.
    EXPECT_EQ(app->Run(), 0);
    EXPECT_EQ(engine->TickCount(), 4u);
    // A click within one frame still spans two ticks; the arrow's swipe takes three.
    EXPECT_EQ(seen.ticks, (std::vector<std::string>{"finger began swipe began back ab<bs><enter>",
                                                    "finger ended swipe moved ", "swipe ended ", ""}));
    // The quit hook runs even when the frame limit ends the loop.
    EXPECT_EQ(Calls().back(), "watcher:Quit");
    app.reset();
    // The app takes its audio service back when destroyed, so the engine keeps no pointer to it.
    EXPECT_EQ(engine->services.audio, nullptr);
}

TEST_F(SdlAppTest, ABackgroundedWindowRunsNoTicksAndClosingRunsTheQuitHooks) {
    SdlApp app(*engine, {});
    ASSERT_TRUE(app.Ok()) << app.Error();
    engine->Root().CreateChild("Watcher").Add<Probe>().label = "watcher";
    // Queued ahead of the key, so the window is already in the background when the arrow arrives;
    // the tick count of 0 shows that it started nothing.
    Push(SDL_WINDOWEVENT, [](SDL_Event& e) { e.window.event = SDL_WINDOWEVENT_FOCUS_LOST; });
    Key(SDLK_UP);
    // These options set no frame limit, so this event is what ends Run().
    Push(SDL_QUIT);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(engine->TickCount(), 0u);
    EXPECT_TRUE(engine->QuitRequested());
    EXPECT_EQ(Calls().back(), "watcher:Quit");
}

// The platform holding the game (a web page hidden or held upright) stops its ticks and cancels a held
// finger; let go, it goes on with a first tick that takes no time for the pause.
TEST_F(SdlAppTest, AHeldGameRunsNoTicksAndGoesOnWithNoTimeForThePause) {
    SdlApp app(*engine, {});
    ASSERT_TRUE(app.Ok()) << app.Error();
    Node& n = engine->Root().CreateChild("Watcher");
    auto& seen = n.Add<InputLog>();
    auto& times = n.Add<FrameTimes>();
    // No button-up follows, so the finger is still down when the hold begins.
    Push(SDL_MOUSEBUTTONDOWN, [](SDL_Event& e) {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = 100;
        e.button.y = 100;
    });
    ASSERT_TRUE(app.Step());
    ASSERT_TRUE(app.Step());
    // Steps go on returning true while held, but the count stays at 2. The cancelled touch reaches
    // the game in the first tick after release, as the third entry shows.
    app.Hold(true);
    ASSERT_TRUE(app.Step());
    ASSERT_TRUE(app.Step());
    EXPECT_EQ(engine->TickCount(), 2u);
    SDL_Delay(20); // real time passes while held
    app.Hold(false);
    ASSERT_TRUE(app.Step());
    EXPECT_EQ(engine->TickCount(), 3u);
    EXPECT_EQ(seen.ticks,
              (std::vector<std::string>{"finger began ", "finger stationary ", "finger cancelled "}));
    // Stops the test on a wrong count, since back() needs a non-empty list. The last time must be
    // exactly 0, although at least 20 ms passed during the hold.
    ASSERT_EQ(times.times.size(), 3u);
    EXPECT_EQ(times.times.back(), 0.0f);
}

} // namespace
} // namespace platform::test
