// Plays the run-state scripts (tests/fixtures/run/scripts) on the real `velmora` executable and scene:
// pause and resume, the continue offer running out, declined and taken, and the dead menu.
#include "tests/fixtures/GameProcess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora::test {
namespace {

Outcome Play(const std::string& script, const std::string& network) {
    return test::Play({"--headless", "--seed", "1", "--prefs", ":memory:", network, "--trace-audio", "--time",
                       "2026-06-01 12:00:00", "--script",
                       VELMORA_TEST_FIXTURES "/run/scripts/" + script + ".txt"});
}

// Each script against the lines its output must hold, in this order.
TEST(RunScripts, PauseContinueAndTheDeadMenuPlayThroughHeadless) {
    struct Case {
        const char* script;
        const char* network;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"pause",
         "--offline",
         {// a run started from the main menu plays the game songs, not the menu music
          "MUSIC Audio/Music/Game", "INFO <b>(Game)</b> Pause Game(Android).",
          "Canvas/Game/Pause/Pause Menu\tactive=1\tpos=0.000,0.000\tscale=1.000,1.000",
          "Canvas/Game/Score\tactive=1\tpos=0.000,108.000\tscale=1.000,1.000\ttext=1\n",
          "MUSIC Audio/Music/Pause.wav 1.00",
          // the road stood still
          "Canvas/Game/Score\tactive=1\tpos=0.000,108.000\tscale=1.000,1.000\ttext=1\n",
          // the back key on the pause menu resumes; the pause control pauses again
          "Canvas/Game/Pause/Pause Menu\tactive=1\tpos=0.000,0.000\tscale=0.000,0.000",
          "Canvas/Game/Pause/Pause Menu\tactive=1\tpos=0.000,0.000\tscale=1.000,1.000",
          // restart: a new run, the best of the left one saved as the dead menu saves it
          "Canvas/Game\tactive=1",
          "Canvas/Game/Score\tactive=1\tpos=0.000,108.000\tscale=1.000,1.000\ttext=0\n",
          "Highscore\tint\t1\n",
          // resume drives on; home leads back to the main menu
          "Canvas/Game/Pause/Pause Menu\tactive=1\tpos=0.000,0.000\tscale=0.000,0.000",
          "Canvas/Main Menu\tactive=1\tpos=0.000,0.000\tscale=1.000,1.000"}},
        {"countdown",
         "--offline",
         {"INFO <b>(Game)</b> Continue offered.",
          "Canvas/Game/Continue\tactive=1\tpos=0.000,0.000\tscale=1.000,1.000",
          "Canvas/Game/Continue/Panel/Heart/Count\tactive=1\tpos=0.000,3.000\tscale=1.000,1.000\ttext=10\n",
          "Canvas/Game/Continue/Panel/Heart/Count\tactive=1\tpos=0.000,3.000\tscale=1.000,1.000\ttext=1\n",
          "Canvas/Game/Continue/Panel/Heart/Fill\tactive=1\tpos=0.000,-39.000\tscale=1.000,0.0",
          "Canvas/End\tactive=1", "Highscore\tint\t1\n",
          // the restart goes straight into a run, which may offer its continue again
          "Canvas/Game\tactive=1", "INFO <b>(Game)</b> Continue offered.",
          "Canvas/Game/Continue\tactive=1\tpos=0.000,0.000\tscale=1.000,1.000",
          "INFO <b>(Game)</b> Continue declined.", "Canvas/End\tactive=1", "Canvas/Main Menu\tactive=1"}},
        {"continue",
         "--online",
         {"INFO <b>(Game)</b> Continue offered.",
          "Canvas/Game/Score\tactive=1\tpos=0.000,108.000\tscale=1.000,1.000\ttext=1\n",
          "Canvas/Game/Continue/Panel/Heart/Count\tactive=1\tpos=0.000,3.000\tscale=1.000,1.000\ttext=7\n",
          "Canvas/Game/Continue/Panel/Heart/Fill\tactive=1\tpos=0.000,-39.000\tscale=1.000,0.667",
          "AD orvex show rewardedVideo", "AD orvex result finished", "INFO <b>(Game)</b> Continuing the run.",
          // the same run, its score kept and the best counting it
          "Canvas/Game/Score\tactive=1\tpos=0.000,108.000\tscale=1.000,1.000\ttext=1\n",
          "Canvas/Top/Highscore\tactive=1\tpos=0.000,87.000\tscale=1.000,1.000\ttext=TOP: 1\n",
          // its crash offers nothing more and ends the run
          "Canvas/Game/Continue\tactive=0", "Canvas/End\tactive=1", "Highscore\tint\t3\n",
          "RewardedVideoType\tint\t1\n"}},
        {"continue-skipped",
         "--online",
         {"INFO <b>(Game)</b> Continue offered.", "AD orvex show rewardedVideo",
          "Canvas/Game/Continue/Panel/Heart/Count", "AD orvex result skipped",
          "INFO <b>(Game)</b> The video paid nothing; the continue is offered again.",
          "Canvas/Game/Continue/Panel/Hint\tactive=1\tpos=0.000,-18.000\tscale=1.000,1.000\ttext=Watch the "
          "whole "
          "video to get it\n",
          // the accept control takes a second video
          "Canvas/Game/Continue/Panel/Heart/Count", "Canvas/Game/Continue/Panel/Heart/Count",
          "AD admob rewarded show", "INFO <b>(Game)</b> Continuing the run.", "Canvas/Game/Score\tactive=1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const Outcome o = Play(c.script, c.network);
        ASSERT_NO_FATAL_FAILURE(test::ExpectInOrder(o, c.lines));
        // After the skipped video the countdown runs on: a second later it shows one less.
        if (std::string(c.script) == "continue-skipped") {
            const std::string count =
                "Panel/Heart/Count\tactive=1\tpos=0.000,3.000\tscale=1.000,1.000\ttext=";
            const size_t first = o.out.find(count, o.out.find("offered again."));
            const size_t second = o.out.find(count, first + 1);
            ASSERT_NE(second, std::string::npos) << o.out;
            EXPECT_EQ(std::stoi(o.out.substr(first + count.size())),
                      std::stoi(o.out.substr(second + count.size())) + 1);
        }
        // Only one offer per run: a continued run is never offered another.
        if (std::string(c.script) == "continue") {
            EXPECT_EQ(o.out.find("Continue offered.", o.out.find("Continuing the run.")), std::string::npos);
        }
    }
}

// Swipes made while a lane switch runs are kept: "change lane, then jump" three times over, fast, and two
// lane swipes back to back give every switch and every jump (each plays its sound once).
TEST(RunScripts, QuickSwipesAreNeverDropped) {
    const Outcome o = Play("quick-swipes", "--offline");
    ASSERT_EQ(o.status, 0) << o.err;
    const size_t from = o.out.find("Canvas/Game\tactive=1");
    ASSERT_NE(from, std::string::npos);
    // Up to the crash that ends the run a little after the last swipe.
    const std::string run = o.out.substr(from, o.out.find("Continue offered") - from);
    auto count = [&run](const std::string& line) {
        int n = 0;
        for (size_t at = run.find(line); at != std::string::npos; at = run.find(line, at + 1)) {
            ++n;
        }
        return n;
    };
    EXPECT_EQ(count("SOUND Audio/Sounds/CarSwitchLane.wav"), 4);
    EXPECT_EQ(count("SOUND Audio/Sounds/CarJump.wav"), 3);
}

} // namespace
} // namespace velmora::test
