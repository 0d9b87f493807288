/*
 * Feeds scripted presses, moves, releases and cancels to a MouseTouch and checks which touch phase
 * comes out on which tick. A script is a list of steps: one step runs before each tick, then
 * Next() is asked once for that tick's touch. The answers are joined into one string, such as
 * "began@7 ended@7 - ", and compared with the expected one, so a phase that comes a tick early or
 * late fails as well.
 */
#include "platform/sdl/MouseTouch.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace platform::test {
namespace {

// An entry is the phase and the x position cut to a whole number, or "-" when Next() gives no
// touch. A space follows each entry, which is why the expected strings end in one. y is not
// compared.
std::string Phases(MouseTouch& mouse, const std::vector<std::function<void()>>& ticks) {
    std::string out;
    for (const auto& between : ticks) {
        between();
        auto t = mouse.Next();
        // Indexed by the phase's numeric value, so the names must stand in the order of the enum.
        const char* names[] = {"began", "moved", "stationary", "ended", "cancelled"};
        out += t ? std::string(names[static_cast<int>(t->phase)]) + "@" + std::to_string(int(t->position.x))
                 : "-";
        out += " ";
    }
    return out;
}

TEST(MouseTouch, TheLeftButtonIsOneFingerWithAPhaseEveryTick) {
    struct Case {
        const char* name;
        // Builds the steps for the given mouse. They keep a reference to it, so they may run only
        // while that mouse lives.
        std::function<std::vector<std::function<void()>>(MouseTouch&)> script;
        const char* phases;
    };
    const Case cases[] = {
        {"hold and drag",
         [](MouseTouch& m) {
             // The release at 30 comes out as a move first and as the end one tick later, so the
             // last position is seen while the finger is still down.
             return std::vector<std::function<void()>>{
                 [&m] {
                                                           m.Press({10, 5}); },   [] {}, [&m] {
                                                           m.Move({20, 5}); },
                 [&m] {
                                                           m.Release({30, 5}); }, [] {}, [] {}};
         },
         "began@10 stationary@10 moved@20 moved@30 ended@30 - "},
        {"a flick within one tick takes three: began, moved, ended",
         [](MouseTouch& m) {
             // Only the newest position waits for the next tick: 40 is replaced by 90 and is not
             // reported.
             return std::vector<std::function<void()>>{[&m] {
                                                           m.Press({10, 5});
                                                           m.Move({40, 5});
                                                           m.Release({90, 5});
                                                       },
                                                       [] {}, [] {}, [] {}};
         },
         "began@10 moved@90 ended@90 - "},
        {"a flick after the press's tick",
         [](MouseTouch& m) {
             return std::vector<std::function<void()>>{[&m] {
                                                           m.Press({10, 5});
                                                       },
                                                       [&m] {
                                                           m.Move({50, 5});
                                                           m.Release({70, 5});
                                                       },
                                                       [] {}, [] {}};
         },
         "began@10 moved@70 ended@70 - "},
        {"click within one tick still takes two",
         [](MouseTouch& m) {
             return std::vector<std::function<void()>>{[&m] {
                                                           m.Press({7, 0});
                                                           m.Release({8, 0});
                                                       },
                                                       [] {}, [] {}, [] {}};
         },
         "began@7 moved@8 ended@8 - "},
        {"a tap within one tick still takes two",
         [](MouseTouch& m) {
             // Released where it was pressed, so no moved tick comes between began and ended.
             return std::vector<std::function<void()>>{[&m] {
                                                           m.Press({7, 0});
                                                           m.Release({7, 0});
                                                       },
                                                       [] {}, [] {}};
         },
         "began@7 ended@7 - "},
        {"release and press again within one tick",
         [](MouseTouch& m) {
             // The second press waits until the first touch is played out: moved@2 and ended@2
             // take the second and third tick, so began@3 comes on the fourth although the press
             // came before the second.
             return std::vector<std::function<void()>>{[&m] {
                                                           m.Press({1, 0});
                                                       },
                                                       [&m] {
                                                           m.Release({2, 0});
                                                           m.Press({3, 0});
                                                       },
                                                       [] {},
                                                       [] {},
                                                       [&m] {
                                                           m.Release({4, 0});
                                                       },
                                                       [] {},
                                                       [] {}};
         },
         "began@1 moved@2 ended@2 began@3 moved@4 ended@4 - "},
        {"focus lost while held cancels",
         [](MouseTouch& m) {
             // Cancelling reports the last position once, and no ended phase follows.
             return std::vector<std::function<void()>>{[&m] {
                                                           m.Press({5, 0});
                                                       },
                                                       [&m] { m.Cancel(); }, [] {}};
         },
         "began@5 cancelled@5 - "},
        {"moves without the button are no touch",
         [](MouseTouch& m) {
             return std::vector<std::function<void()>>{[&m] { m.Move({5, 0}); }, [&m] { m.Release({5, 0}); }};
         },
         "- - "},
    };
    for (const auto& c : cases) {
        // A new mouse for each case, so no held button or waiting phase carries over.
        MouseTouch mouse;
        EXPECT_EQ(Phases(mouse, c.script(mouse)), c.phases) << c.name;
    }
}

} // namespace
} // namespace platform::test
