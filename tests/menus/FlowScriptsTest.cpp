// Plays the menu flows' scripts (tests/fixtures/menus) on the real `velmora` executable and scene, as CI
// and a tester at the command line would.
#include "tests/fixtures/GameProcess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora::test {
namespace {

// Turns a bare script name into a run of the game: "settings" plays /menus/settings.txt under the
// fixtures folder. The `test::` in front of the inner call matters: this function hides the outer
// one of the same name, so a bare `Play` would look here instead. The fixed seed keeps chance the
// same from run to run, and the store in memory keeps one script's saved values from reaching the
// next.
Outcome Play(const std::string& script) {
    return test::Play({"--headless", "--seed", "1", "--prefs", ":memory:", "--offline", "--script",
                       VELMORA_TEST_FIXTURES "/menus/" + script + ".txt"});
}

// Each script against the lines its output must hold, in this order.
TEST(FlowScripts, EveryMenuFlowPlaysThroughHeadless) {
    struct Case {
        const char* script;
        // Fragments of output, which may stop before the end of a line: "pos=11.500," leaves the
        // second coordinate open. Where the end counts, the fragment holds the line break too, so
        // "MusicVolume\tfloat\t1\n" can't match a longer number that starts with 1.
        std::vector<std::string> lines;
    };
    // A closed panel can stay active with its scale at 0, so entries that tell open from closed
    // spell out the scale: the connection panel in "leaderboard-offline" is active=1 both times
    // and only its scale goes from 1 to 0. In "name-entry" the literal is split before "Ada"
    // because a hex escape takes in every hex digit after it, and A, d and a are all hex digits.
    const Case cases[] = {
        {"first-launch",
         {"Canvas/Start Menu\tactive=1\tpos=0.000,0.000\tscale=1.000,1.000",
          "INFO <b>(Start)</b> Player Username was set: Ada", "Canvas/Tutorial/Hint/Lanes\tactive=1",
          "Canvas/Tutorial/Hint/Jump\tactive=1", "Canvas/Main Menu\tactive=1\tpos=0.000,0.000",
          "Canvas/Game\tactive=1", "Canvas/Main Menu\tactive=0", "MusicVolume\tfloat\t1\n",
          "PlayerID\tint\t-1", "Username\tstring\tAda"}},
        {"settings",
         {"Player Username was set: Ada", "Canvas/Settings/Panel/Vibration/Handle\tactive=1\tpos=11.500,",
          "MusicVolume\tfloat\t0.5", "SoundVolume\tfloat\t0.5", "Vibration\tint\t1",
          "Canvas/Settings\tactive=1\tpos=0.000,0.000\tscale=0.000,0.000",
          "Canvas/Settings/Reset Confirm\tactive=1\tpos=0.000,0.000\tscale=0.000,0.000",
          "INFO <b>(Settings)</b> Every saved value was deleted.",
          "Canvas/Start Menu\tactive=1\tpos=0.000,0.000\tscale=1.000,1.000", "MusicVolume\tfloat\t1\n",
          "PlayerID\tint\t-1"}},
        {"name-entry",
         {"Canvas/Start Menu/Panel/Hint\tactive=1\tpos=0.000,-18.000\tscale=1.000,1.000\ttext=Type a name "
          "first",
          "Canvas/Start Menu\tactive=1\tpos=0.000,0.000\tscale=1.000,1.000",
          "INFO <b>(Start)</b> Player Username was set: \xe2\x80\x8b"
          "Ada",
          "Canvas/Tutorial/Hint/Lanes\tactive=1",
          "Username\tstring\t\xe2\x80\x8b"
          "Ada"}},
        {"leaderboard-offline",
         {"Canvas/No Internet Connection\tactive=1\tpos=0.000,0.000\tscale=1.000,1.000",
          "Canvas/Leaderboards\tactive=1\tpos=0.000,0.000\tscale=0.000,0.000",
          "Canvas/No Internet Connection\tactive=1\tpos=0.000,0.000\tscale=0.000,0.000",
          "Canvas/Exit/Rate\tactive=1\tpos=0.000,0.000\tscale=1.000,1.000"}},
        {"tutorial-again",
         {"Player Username was set: Ada", "Canvas/Tutorial/Hint/Lanes\tactive=1",
          "Canvas/Tutorial/Hint/Jump\tactive=1", "Canvas/Main Menu\tactive=1\tpos=0.000,0.000",
          "Canvas/Start Menu\tactive=1\tpos=0.000,0.000\tscale=0.000"}},
        {"whole-game",
         {"Player Username was set: Ada", "Coins added: 20", "Canvas/Game\tactive=1",
          "INFO <b>(Game)</b> Continue offered.",
          "Canvas/Game/Continue\tactive=1\tpos=0.000,0.000\tscale=1.000,1.000", "Continue declined.",
          "Canvas/End\tactive=1", "Canvas/Game\tactive=1", "Canvas/Main Menu\tactive=0",
          "Canvas/Main Menu\tactive=1\tpos=0.000,0.000", "Canvas/Game\tactive=0",
          "Canvas/Exit/Rate\tactive=1", "Canvas/Exit/Quit\tactive=1\tpos=0.000,0.000\tscale=1.000,1.000"}},
        // The same game through the keys alone, the focus walking every screen.
        {"keys-only",
         {"Player Username was set: Ada", "Coins added: 20", "Canvas/Game\tactive=1", "Continue offered.",
          "Continue declined.", "Canvas/End\tactive=1", "Canvas/Game\tactive=1", "Pause Game",
          "Canvas/Main Menu\tactive=1\tpos=0.000,0.000", "MusicVolume\tfloat\t0.5", "Username\tstring\tAda",
          "Exit Game", "Canvas/Exit/Rate\tactive=1",
          "Canvas/Exit/Quit\tactive=1\tpos=0.000,0.000\tscale=1.000,1.000"}},
        // The same game with a controller alone: the name typed on the letter grid.
        {"pad-only",
         {"Canvas/Start "
          "Menu/Letters/Panel/Name/Text\tactive=1\tpos=0.000,0.000\tscale=1.000,1.000\ttext=Ada|",
          "Player Username was set: Ada", "Coins added: 20", "Canvas/Game\tactive=1", "Continue offered.",
          "Continue declined.", "Canvas/End\tactive=1", "Canvas/Game\tactive=1", "Pause Game",
          "Canvas/Main Menu\tactive=1\tpos=0.000,0.000", "MusicVolume\tfloat\t0.8", "Username\tstring\tAda",
          "Exit Game", "Canvas/Exit/Rate\tactive=1",
          "Canvas/Exit/Quit\tactive=1\tpos=0.000,0.000\tscale=1.000,1.000"}},
        // A finger after the pad: the name field takes typing again.
        {"pad-then-finger", {"Player Username was set: Ada"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const Outcome o = Play(c.script);
        // A fatal failure inside a helper only leaves that helper; the macro ends the test here as
        // well, so the scripts further down the table are then not played.
        ASSERT_NO_FATAL_FAILURE(test::ExpectInOrder(o, c.lines));
        // The ordered list can only show that text is present, so what must be gone is checked
        // here. `script` is a char pointer, hence the std::string to compare the text and not the
        // address. Both searches start at the deletion message, since the name and the flag
        // rightly appear before it. Were that message missing, they would start past the end and
        // pass on nothing, but the table's entry for this script already demands it.
        if (std::string(c.script) == "settings") {
            // The reset took the name and the vibration flag with it.
            EXPECT_EQ(o.out.find("Username", o.out.find("Every saved value was deleted.")),
                      std::string::npos);
            // The tab and type keep this to the stored value: the bare word also occurs in node
            // paths such as Canvas/Settings/Panel/Vibration/Handle.
            EXPECT_EQ(o.out.find("Vibration\tint", o.out.find("Every saved value was deleted.")),
                      std::string::npos);
        }
    }
}

} // namespace
} // namespace velmora::test
