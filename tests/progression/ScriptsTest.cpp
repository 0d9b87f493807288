// Plays the progression screens' scripts (tests/fixtures/progression/scripts) on the real `velmora`
// executable and scene, from a store filled beforehand, as CI and a tester at the command line would.
// With VELMORA_SCRIPT_SHOTS set to a folder, their screenshots are written there.

#include "platform/services/MemoryLog.h"
#include "platform/services/SqlitePreferenceStore.h"

#include "tests/fixtures/GameProcess.h"
#include "tests/platform/services/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// Serves both as the clock handed to the executable and as the stored time of the last daily gift.
// The two being equal, no time has passed since that gift, so none is due unless a test stores an
// earlier time.
constexpr const char* kTime = "2026-12-24 10:00:00";

// Runs the script against a store that `fill` prepares (a returning player whose day's gift is taken,
// unless `fill` says otherwise) and, when `resources` is given, against that resources folder.
Outcome Play(const std::string& script, const std::function<void(platform::PreferenceStore&)>& fill,
             const fs::path& resources = {}, const char* seed = "1") {
    // Belongs to this one call, so a test never sees another's store. It has to stay alive until
    // the executable has finished, since the store and, by default, the screenshots lie in it.
    const platform::test::TempFolder dir;
    const fs::path prefs = dir / "prefs.sqlite";
    {
        // The braces end the store's life before the executable opens the same file. The log is
        // declared first because the store is given it and must be destroyed before it.
        platform::MemoryLog log;
        platform::SqlitePreferenceStore store(prefs, log);
        store.SetString("Username", "Mira");
        store.SetInt("PlayerID", -1);
        store.SetInt("NewSettings", 1);
        store.SetFloat("MusicVolume", 1.0f);
        store.SetFloat("SoundVolume", 1.0f);
        store.SetString("DailyGiftPreviousTime", kTime);
        // Runs after the defaults so that its values win: the garage test replaces the gift time
        // written just above.
        fill(store);
    }
    const char* shots = std::getenv("VELMORA_SCRIPT_SHOTS");
    std::vector<std::string> args{"--headless",
                                  "--seed",
                                  seed,
                                  "--offline",
                                  "--time",
                                  kTime,
                                  "--prefs",
                                  prefs.string(),
                                  "--screenshots",
                                  shots != nullptr ? std::string(shots) : (dir / "shots").string(),
                                  "--script",
                                  VELMORA_TEST_FIXTURES "/progression/scripts/" + script + ".txt"};
    // An empty path, the default, leaves the option out, and the executable then picks its
    // resources itself.
    if (!resources.empty()) {
        args.push_back("--resources");
        args.push_back(resources.string());
    }
    // The qualifier is needed: a plain Play would find the function being defined here, which
    // hides the one that takes an argument list.
    return test::Play(args);
}

TEST(ProgressionScripts, TheGarageSellsACarForTheDaysGiftAndTheNextRunDrivesIt) {
    const Outcome o = Play("garage", [](platform::PreferenceStore& store) {
        // Ten coins short of the car's price of 250, so the purchase depends on the gift being
        // collected first: 240 + 20 = 260, then 260 - 250 = 10, which is also the balance expected
        // in the store at the end.
        store.SetInt("Wallet", 240);
        store.SetString("DailyGiftPreviousTime", "2026-12-23 08:00:00"); // a day ago: today's is due
    });
    // The wallet line recurs with the same words, and only the text after it tells the moments
    // apart: 260 after the gift, 10 after the purchase, and still 10 beside the next price of 500.
    ExpectInOrder(o, {"Canvas/Daily Gift\tactive=1\tpos=0.000,0.000\tscale=1.000,1.000", "text=You got: 20",
                      "Canvas/Wallet\tactive=1", "text=260", "Canvas/Main Menu/Buy/Price\tactive=1",
                      "text=250", "Canvas/Wallet\tactive=1", "text=10", "Canvas/Main Menu/Play\tactive=1",
                      "Canvas/Main Menu/Buy/Price\tactive=1", "text=500", "Canvas/Wallet\tactive=1",
                      "text=10", "Canvas/Game\tactive=1", "Traffic/Sports\tactive=1",
                      "PlayerVehicle1Purchased\tint\t1", "SelectedVehicle\tint\t1", "Wallet\tint\t10"});
}

TEST(ProgressionScripts, TheAchievementsListPagesAndShowsEachBadgesProgress) {
    // The stored values come back as the two progress texts, 12 as "12/50" and 1 as "1/1". The
    // mark starts at 1 and is expected to shrink from scale 1 to 0 and to be stored as 0.
    const Outcome o = Play("achievements", [](platform::PreferenceStore& store) {
        store.SetInt("AchievementsMark", 1); // a completion since the last visit
        store.SetInt("More and More!", 12);
        store.SetInt("Best Of The Best!", 1);
    });
    ExpectInOrder(o, {"INFO <b>(Game)</b> Exit Game(Android/WebGL/PC/Editor).",
                      "Canvas/Exit/Rate\tactive=1\tpos=0.000,0.000\tscale=1.000,1.000",
                      "Canvas/Main Menu/Achievements/Mark\tactive=1\tpos=12.000,12.000\tscale=1.000,1.000",
                      "Canvas/Main Menu/Achievements/Mark\tactive=1\tpos=12.000,12.000\tscale=0.000,0.000",
                      "Canvas/Exit/Quit\tactive=1\tpos=0.000,0.000\tscale=0.000,0.000",
                      "Canvas/Achievements/Detail/Window/Score\tactive=1", "text=12/50",
                      "Canvas/Achievements/Window/Next Page\tactive=0",
                      "Canvas/Achievements/Window/List/Best Of The Best!\tactive=1",
                      "Canvas/Achievements/Detail/Window/Score\tactive=1", "text=1/1",
                      "Canvas/Achievements/Window/List/First Ride!\tactive=0", "AchievementsMark\tint\t0"});
}

// The shipped resources with a configuration that asks only 2 points of "Great Driver!", so that a run
// without steering completes it.
void EasyChallengeResources(const fs::path& root) {
    // Data is a real folder here, not a link, so that writing the changed file leaves the shipped
    // one alone. Data.json is all that gets put in it.
    fs::create_directories(root / "Data");
    for (const auto& entry : fs::directory_iterator(VELMORA_RESOURCES)) {
        if (entry.path().filename() != "Data") {
            // A relative target would be resolved from the folder holding the link, so the links
            // depend on the resources path being absolute.
            fs::create_directory_symlink(entry.path(), root / entry.path().filename());
        }
    }
    std::string data = ReadFile(fs::path(VELMORA_RESOURCES) / "Data" / "Data.json");
    // Excluding the closing brace keeps the match inside the object that bears this name, so
    // another challenge's score of 25 is not touched.
    const std::regex target(R"re(("name": "Great Driver!",[^}]*"score": )25)re");
    // The group is written with two digits, $01, followed by a literal 2; "$12" would be read as
    // group 12. The captured text stays and 25 becomes 2.
    data = std::regex_replace(data, target, "$012");
    // A pattern that matches nothing returns the text unchanged without an error, hence this look
    // at the result. The comma keeps a score such as 25 from passing for 2.
    EXPECT_NE(data.find("\"score\": 2,"), std::string::npos);
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before the game is started on it.
    std::ofstream(root / "Data" / "Data.json") << data;
}

TEST(ProgressionScripts, AChallengeIsPlayedToItsCompletionAndItsRewardCollectedOnce) {
    // Must outlive the run below, which reads its resources from this folder.
    const platform::test::TempFolder resources;
    EasyChallengeResources(resources.path);
    // Seed 8 scores its two points before the first crash.
    const Outcome o = Play(
        "challenge", [](platform::PreferenceStore&) {}, resources.path, "8");
    // The newline after 25 ends the number, so that an amount such as 250 does not pass for it.
    ExpectInOrder(o, {"Canvas/Challenges/Detail/Window/Name\tactive=1",
                      "text=Great Driver!",
                      "Canvas/Challenges/Detail/Window/Reward/Amount\tactive=1",
                      "text=25\n",
                      "Canvas/Top/Highscore\tactive=1",
                      "text=REACH: 2",
                      "INFO <b>(Challenges)</b> Challenge \"Great Driver!\" Completed",
                      "Canvas/Challenge Completed\tactive=1\tpos=0.000,0.000\tscale=1.000,1.000",
                      "Canvas/Challenge Completed/Window/Background/Reward/Amount\tactive=1",
                      "text=25\n",
                      "Canvas/Main Menu\tactive=1\tpos=0.000,0.000",
                      "Canvas/Challenges/Window/List/Great Driver!/Reward/Amount\tactive=1",
                      "text=25\n",
                      "Canvas/Reward/Window/Background/Reward\tactive=1",
                      "text=You got: 25",
                      "INFO <b>(Wallet)</b> Coins added: 25",
                      "Canvas/Challenges/Detail\tactive=1",
                      "ChallengesMark\tint\t0",
                      "Great Driver!\tint\t1",
                      "Great Driver!Reward\tint\t1"});
    // Searches again from one character past the first credit, and finding nothing means it was
    // the only one. That there is a first one is established by the ordered list above; without it
    // the search would merely start over at 0 and pass.
    EXPECT_EQ(o.out.find("Coins added: 25", o.out.find("Coins added: 25") + 1), std::string::npos)
        << "paid twice";
}

} // namespace
} // namespace velmora::test
