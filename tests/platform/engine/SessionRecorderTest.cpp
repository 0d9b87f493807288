/*
 * Checks the text a session recorder writes: how words, numbers and clock offsets are spelled, and
 * the order of lines in a whole recording. The main test plays the part of the game loop,
 * advancing a game time and a separate real time by hand and calling BeforeTick and then Tick for
 * each step. Start comes before Follow, Watch and the ticks, and Finish comes last. A final test
 * gives the recorder one path that cannot be opened beside one that can.
 */
#include "platform/engine/SessionRecorder.h"
#include "platform/services/FixedReachability.h"
#include "platform/services/MemoryLog.h"
#include "platform/services/MemoryPreferenceStore.h"
#include "platform/services/SampledReachability.h"
#include "platform/services/SimulatedClock.h"
#include "tests/fixtures/GameProcess.h"
#include "tests/platform/services/TempFolder.h"

#include <gtest/gtest.h>

namespace platform::test {
namespace {

TEST(SessionRecorder, WordsAndNumbersReadBackExactly) {
    // Blanks, the "#", the escape character itself, control characters, text beyond ASCII and the
    // empty string.
    const std::string texts[] = {"Ada", "Ada Lovelace", "#1", "a\\b", "tab\there", "\n", "\x7f", "€ ünï", ""};
    for (const std::string& text : texts) {
        const std::string word = SessionRecorder::EscapeWord(text);
        // A raw blank would split the word in its line, so none may be left after escaping.
        EXPECT_EQ(word.find_first_of(" \t\r\n#"), std::string::npos) << word;
        std::string back;
        EXPECT_TRUE(SessionRecorder::UnescapeWord(word, back)) << word;
        EXPECT_EQ(back, text);
    }
    EXPECT_EQ(SessionRecorder::EscapeWord("a b#"), "a\\x20b\\x23");
    std::string unused;
    // Only a backslash, an x and two hex digits form an escape; these are cut short, have a wrong
    // digit or use another letter.
    for (const char* bad : {"\\", "\\x", "\\x2", "\\x2g", "\\n", "a\\y20"}) {
        EXPECT_FALSE(SessionRecorder::UnescapeWord(bad, unused)) << bad;
    }
    for (float f : {0.016666668f, 0.1f, 0.000192607f, 640.0f, -3.25f}) {
        EXPECT_EQ(std::stof(SessionRecorder::Number(f)), f);
    }
    EXPECT_EQ(SessionRecorder::Number(640.0f), "640");
    EXPECT_EQ(SessionRecorder::ClockOffset(7), "+0:00:07");
    // Hours are not folded into days: 26 hours stay 26, and the minus sign covers the whole
    // offset.
    EXPECT_EQ(SessionRecorder::ClockOffset(-(26 * 3600 + 5 * 60 + 1)), "-26:05:01");
}

// What the file holds: the header, events before the tick that takes them, ticks ten to a line, the
// clock kept to the real one by whole seconds and the network's changes.
TEST(SessionRecorder, EventsComeBeforeTheirTickAndTheClockFollowsTheRealOne) {
    TempFolder folder;
    MemoryLog log;
    MemoryPreferenceStore prefs;
    prefs.SetString("Username", "Ada L");
    prefs.SetFloat("MusicVolume", 0.75f);
    // The simulated clock reads this through the lambda, so adding to it moves the clock.
    double gameTime = 0.0;
    const DateTime start(2027, 1, 4, 23, 10, 5);
    SimulatedClock clock(start, [&gameTime] { return gameTime; });
    DateTime real = start;
    FixedReachability network(true);
    SampledReachability seen(network);
    {
        // The inner scope ends the recorder before its files are read back. Nothing here creates
        // "sub", so that is left to the recorder.
        SessionRecorder recorder({folder.path / "a.txt", folder.path / "sub" / "b.txt"}, log);
        ASSERT_TRUE(recorder.Ok());
        SessionRecorder::Launch launch;
        launch.version = "0.1";
        launch.seed = 18446744073709551615u;
        launch.time = start.ToString();
        launch.scene = "Velmora";
        launch.language = "pt_BR.UTF-8";
        recorder.Start(launch, &prefs);
        recorder.Follow(clock, [&real] { return real; });
        recorder.Watch(seen, {});
        for (int i = 0; i < 12; ++i) {
            if (i == 2) {
                recorder.Event("keydown up");
                // Real time leaps 90.6 s while game time stands still. The record moves the clock
                // by whole seconds only, hence "clock +0:01:30" below.
                real += TimeSpan::FromSeconds(90.6); // the window was in the background
                network.Set(false);
            }
            // The size changes for the twelfth tick, which puts the "screen" line in front of the
            // last "tick" line.
            recorder.BeforeTick(i < 11 ? 1280 : 1600, i < 11 ? 720 : 900);
            // 0.015625 is 1/64, exact in binary, so the repeated sums carry no rounding error and
            // can be compared exactly.
            gameTime += 0.015625;
            real += TimeSpan::FromSeconds(0.015625);
            recorder.Tick(0.015625f);
        }
        recorder.Finish();
    }
    const std::string text = velmora::test::ReadFile(folder.path / "a.txt");
    EXPECT_EQ(text, velmora::test::ReadFile(folder.path / "sub" / "b.txt"));
    const std::string body = text.substr(text.find("\nlaunch"));
    // The twelve ticks stand as 2 + 9 + 1, since any other line closes the running tick line. The
    // stored keys come out in name order, not in the order they were set.
    EXPECT_EQ(body, "\nlaunch --seed 18446744073709551615 --time \"2027-01-04 23:10:05\" --scene Velmora "
                    "--screen 1280x720 --online --prefs :memory: --language pt_BR.UTF-8\n"
                    "store MusicVolume float 0.75\n"
                    "store Username string Ada\\x20L\n"
                    "ad finished\n"
                    "ads ready\n"
                    "tick 0.015625 0.015625\n"
                    "keydown up\n"
                    "clock +0:01:30\n"
                    "network offline\n"
                    "tick 0.015625 0.015625 0.015625 0.015625 0.015625 0.015625 0.015625 0.015625 0.015625\n"
                    "screen 1600x900\n"
                    "tick 0.015625\n");
    // 90 s from the correction plus 0.1875 s of ticks; the remaining 0.6 s of the leap is not made
    // up.
    EXPECT_EQ(clock.Now(), start + TimeSpan::FromSeconds(90 + 12 * 0.015625));
    EXPECT_TRUE(log.lines.empty());
}

TEST(SessionRecorder, AFileThatCannotBeWrittenIsLoggedAndTheOthersGoOn) {
    TempFolder folder;
    MemoryLog log;
    // A plain file stands where the first path needs a folder, so opening that path must fail.
    const std::filesystem::path blocked = folder.path / "file";
    { std::ofstream(blocked) << "x"; }
    SessionRecorder recorder({blocked / "session.txt", folder.path / "ok.txt"}, log);
    // One file that opened is enough for the recorder to count as working.
    EXPECT_TRUE(recorder.Ok());
    recorder.Start({}, nullptr);
    recorder.Tick(0.02f);
    recorder.Finish();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Could not open the session record"));
    EXPECT_NE(velmora::test::ReadFile(folder.path / "ok.txt").find("\ntick 0.02\n"), std::string::npos);
}

} // namespace
} // namespace platform::test
