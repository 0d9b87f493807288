// Plays the reward flows' scripts (tests/fixtures/gifts) on the real `velmora` executable and scene: the
// daily gift across midnight and a change of month, the timed gift with its videos, the social links, the
// rating and the exit dialog, and the offline cases.
#include "tests/fixtures/GameProcess.h"
#include "tests/platform/services/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace velmora::test {
namespace {

// Drives the game through scripted sessions and judges it by the text it prints. Play starts a
// headless run with a fixed seed and preferences held in memory, so no coins or flags carry over
// from one session to the next, then adds the caller's options and the script's path. The first
// test checks a table of output fragments for each script. The second reads numbers through
// NumberAfter, whose shared position ties each one to its moment in the run, so its reads must
// stay in the order of play.
Outcome Play(const std::string& script, const std::vector<std::string>& options,
             const std::string& seed = "1") {
    std::vector<std::string> args{"--headless", "--seed", seed, "--prefs", ":memory:"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("--script");
    args.push_back(VELMORA_TEST_FIXTURES "/gifts/" + script + ".txt");
    // The qualifier is needed: inside this namespace the plain name finds only the function above,
    // which hides the fixture's Play.
    return test::Play(args);
}

// The shipped resources in `root`, their configuration's settings changed as given (each key's first
// occurrence in the file).
void ResourcesWith(const std::filesystem::path& root,
                   const std::vector<std::pair<std::string, std::string>>& set) {
    std::filesystem::create_directories(root / "Data");
    for (const char* folder : {"Animations", "Audio", "Game", "Scenes", "Sprites", "Text"}) {
        std::filesystem::create_directory_symlink(std::filesystem::path(VELMORA_RESOURCES) / folder,
                                                  root / folder);
    }
    std::string config = ReadFile(std::filesystem::path(VELMORA_RESOURCES) / "Data/Data.json");
    for (const auto& [key, value] : set) {
        const size_t at = config.find("\"" + key + "\"");
        ASSERT_NE(at, std::string::npos) << key;
        const size_t start = config.find(':', at) + 1;
        const size_t end = config.find_first_of(",}", start);
        config.replace(start, end - start, " " + value);
    }
    std::ofstream(root / "Data/Data.json") << config;
}

// Each script against the lines its output must hold, in this order, and lines it must not hold at all.
TEST(GiftScripts, EveryRewardFlowPlaysThroughHeadless) {
    struct Case {
        const char* script;
        std::vector<std::string> options;
        std::vector<std::string> lines;
        std::vector<std::string> never;
        // Settings these flows were written for, where the shipped ones differ.
        std::vector<std::pair<std::string, std::string>> pinned = {};
    };
    const Case cases[] = {
        {"daily-gift",
         {"--online", "--time", "2026-11-30 23:50:00"},
         {"Canvas/Daily Gift/Panel/Day\tactive=1",
          "text=DAY 1",
          "Canvas/Daily Gift/Panel/Amount/Text",
          "text=20",
          "text=You got: 20",
          "DailyGiftNumber\tint\t1",
          "DailyGiftPreviousTime\tstring\t2026-11-30 23:50:0",
          "Wallet\tint\t20",
          "Last gift was opened 19:59:",
          "Canvas/Daily Gift\tactive=1\tpos=0.000,0.000\tscale=0.000",
          "Canvas/Main Menu\tactive=1\tpos=0.000,0.000",
          "Last gift was opened 20:00:",
          "text=DAY 2",
          "AD orvex result skipped",
          "Canvas/Daily Gift/Panel/Hint\tactive=1",
          "text=Watch the whole video to get it",
          "Canvas/Daily Gift\tactive=1\tpos=0.000,0.000\tscale=1.000",
          "AD admob rewarded reward",
          "text=You got: 60",
          "Canvas/Main Menu\tactive=1\tpos=0.000,0.000",
          "DailyGiftNumber\tint\t2",
          "DailyGiftPreviousTime\tstring\t2026-12-01 19:5",
          "Wallet\tint\t80"},
         {}},
        {"timed-gift",
         {"--online"},
         {"Canvas/Main Menu/Gifts/Mark\tactive=1\tpos=12.000,12.000\tscale=1.000",
          "Canvas/Main Menu/Gifts/Mark\tactive=1\tpos=12.000,12.000\tscale=0.000",
          "Canvas/Gift/Panel/Collect\tactive=1",
          "text=You got: 50",
          "Coins added: 50 Total: 70",
          "Canvas/Gift/Panel/Timer/Time\tactive=1",
          "text=01:59:5",
          "Canvas/Gift/Panel/Collect\tactive=0",
          "AD orvex result skipped",
          "Canvas/Gift/Panel/Notice\tactive=1",
          "text=Watch the whole video to get it",
          "Canvas/Reward\tactive=1\tpos=0.000,0.000\tscale=0.000",
          "AD admob rewarded reward",
          "text=You got: 50",
          "Coins added: 50 Total: 120",
          "text=01:59:5",
          "Canvas/Reward\tactive=1\tpos=0.000,0.000\tscale=0.000",
          "AD admob rewarded show",
          "text=You got: 50",
          "Coins added: 50 Total: 170",
          "Canvas/Gift\tactive=1\tpos=0.000,0.000\tscale=0.000",
          "GiftTimer\tfloat\t71",
          "Wallet\tint\t170"},
         {},
         {{"durationInMinutes", "120"}}},
        {"social-rate-exit",
         {"--online"},
         {"Canvas/Social/Panel/Links/Facebook/Mark/Badge/Amount\tactive=1", "text=50",
          "OPEN https://example.com/velmora/facebook", "Coins added: 50 Total: 70",
          "OPEN https://example.com/velmora/facebook",
          "Canvas/Reward\tactive=1\tpos=0.000,0.000\tscale=0.000",
          "Canvas/Exit/Rate\tactive=1\tpos=0.000,0.000\tscale=1.000",
          "Canvas/Exit/Quit\tactive=1\tpos=0.000,0.000\tscale=1.000",
          "Canvas/Exit/Rate\tactive=1\tpos=0.000,0.000\tscale=1.000",
          "OPEN https://play.google.com/store/apps/details?id=com.velmora.game", "text=You got: 100",
          "Coins added: 100 Total: 170", "FacebookReward\tint\t1", "RateGame\tint\t1", "Wallet\tint\t170",
          "Canvas/Exit/Rate\tactive=1\tpos=0.000,0.000\tscale=0.000",
          "Canvas/Exit/Quit\tactive=1\tpos=0.000,0.000\tscale=1.000"},
         {"TwitterReward", "Coins added: 50 Total: 120"},
         {{"minStars", "4"}, {"getRateReward", "true"}}},
        // As shipped, a rating pays nothing and every rating, one star too, goes to the store page.
        {"rate-shipped",
         {"--online"},
         {"Canvas/Exit/Rate\tactive=1\tpos=0.000,0.000\tscale=1.000",
          "OPEN https://play.google.com/store/apps/details?id=com.velmora.game", "RateGame\tint\t1",
          "Wallet\tint\t20", "Canvas/Exit/Quit\tactive=1\tpos=0.000,0.000\tscale=1.000"},
         {"You got: 100", "Coins added: 100"}},
        {"offline",
         {"--offline"},
         {"Canvas/Daily Gift/Panel/Double\tactive=0", "Canvas/Daily Gift/Panel/Collect\tactive=1\tpos=0.000,",
          "Coins added: 20 Total: 20", "Canvas/Gift/Panel/Double\tactive=0",
          "Canvas/Gift/Panel/Collect\tactive=1\tpos=0.000,", "Wallet\tint\t20",
          "Canvas/Gift/Panel/Double\tactive=1", "Canvas/Gift/Panel/Collect\tactive=1\tpos=70.000,",
          "AD orvex show rewardedVideo", "text=You got: 100", "Wallet\tint\t120"},
         {"AD admob rewarded show"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const platform::test::TempFolder folder;
        std::vector<std::string> options = c.options;
        if (!c.pinned.empty()) {
            ASSERT_NO_FATAL_FAILURE(ResourcesWith(folder.path, c.pinned));
            options.insert(options.end(), {"--resources", folder.path.string()});
        }
        const Outcome o = Play(c.script, options);
        ASSERT_NO_FATAL_FAILURE(test::ExpectInOrder(o, c.lines));
        for (const std::string& line : c.never) {
            EXPECT_EQ(o.out.find(line), std::string::npos) << line;
        }
    }
}

// The number after `prefix` in the first line at or after `at` holding it; -1 when there is none.
long NumberAfter(const std::string& out, const std::string& prefix, size_t& at) {
    const size_t found = out.find(prefix, at);
    if (found == std::string::npos) {
        return -1;
    }
    // Moves to the number itself, so the next call can only find something later in the output. A
    // miss leaves the position where it was.
    at = found + prefix.size();
    // Parsing stops at the first character that is not part of the number: "12*2 = 24" gives 12.
    return std::strtol(out.c_str() + at, nullptr, 10);
}

// The end of a run, on resources whose configuration always offers the doubling and never a continue: the
// offer names the run's coins N and 2N, a finished video shows "Got: 2N" and adds N once; declined in the
// next run, "Got:" shows that run's coins and nothing more is added.
TEST(GiftScripts, TheEndOfARunDoublesItsCoinsOnceOrHandsOverWithout) {
    const platform::test::TempFolder folder;
    const std::filesystem::path& resources = folder.path;
    ASSERT_NO_FATAL_FAILURE(
        ResourcesWith(resources, {{"bonusChance", "1"}, {"coinsToGetBonus", "0"}, {"continueChance", "0"}}));

    const Outcome o = Play("end-bonus", {"--online", "--resources", resources.string()}, "3");
    ASSERT_EQ(o.status, 0) << o.err << o.out;
    size_t at = 0;
    const long earned =
        NumberAfter(o.out, "Offer/Text\tactive=1\tpos=0.000,0.000\tscale=1.000,1.000\ttext=GET ", at);
    ASSERT_GE(earned, 0) << o.out;
    EXPECT_EQ(NumberAfter(o.out, "*2 = ", at), 2 * earned);
    const long before = NumberAfter(o.out, "Wallet\tint\t", at);
    // A skipped video first: the offer says why and stays.
    at = o.out.find("Canvas/End/Bonus/Panel/Body\tactive=1", at);
    ASSERT_NE(at, std::string::npos) << o.out;
    EXPECT_EQ(o.out.compare(o.out.find("text=", at), 36, "text=Watch the whole video to get it"), 0);
    EXPECT_EQ(
        NumberAfter(o.out, "Coins/Row/Text\tactive=1\tpos=-27.000,0.000\tscale=1.000,1.000\ttext=Got: ", at),
        2 * earned);
    EXPECT_EQ(NumberAfter(o.out, "Wallet\tint\t", at), before + earned);
    const long afterBonus = before + earned;
    // The second run: declined.
    ASSERT_NE(o.out.find("Canvas/End/Bonus\tactive=1\tpos=0.000,0.000\tscale=1.000", at), std::string::npos);
    const long got =
        NumberAfter(o.out, "Coins/Row/Text\tactive=1\tpos=-27.000,0.000\tscale=1.000,1.000\ttext=Got: ", at);
    ASSERT_GE(got, 0) << o.out;
    EXPECT_NE(o.out.find("Canvas/Dead Menu/Menu\tactive=1", at), std::string::npos);
    EXPECT_EQ(NumberAfter(o.out, "Wallet\tint\t", at), afterBonus + got);
    EXPECT_EQ(o.out.find("ERROR"), std::string::npos) << o.out;
}

} // namespace
} // namespace velmora::test
