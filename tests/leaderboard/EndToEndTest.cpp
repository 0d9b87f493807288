// End to end: the real game, headless, against the real leaderboard service (velmora-leaderboard) on a
// free loopback port, as a player's phone would talk to it.
#include "tests/fixtures/GameProcess.h"
#include "tests/platform/services/TempFolder.h"
#include "tests/service/ServiceProcess.h"

#include "platform/services/CurlHttpClient.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace velmora::test {
namespace {

// One headless game: started, then waited for, so that several can run at once.
class HeadlessGame {
  public:
    HeadlessGame(const std::vector<std::string>& options, const std::filesystem::path& output)
        : process(Args(options), output, output.string() + ".err") {}

    // The game's output once it has ended; empty when it could not start.
    std::string Wait() {
        const Outcome o = process.Wait();
        EXPECT_EQ(o.status, 0) << "the game ended with status " << o.status << "\n" << o.err;
        return o.out;
    }

  private:
    static std::vector<std::string> Args(const std::vector<std::string>& options) {
        std::vector<std::string> args{"--headless", "--seed", "1", "--online"};
        args.insert(args.end(), options.begin(), options.end());
        return args;
    }

    GameProcess process;
};

class LeaderboardEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_NE(service.port(), 0) << service.errors(); }

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(service.port()) + "/"; }

    // The service's answer to a request made as any client would.
    std::string Get(const std::string& path) {
        platform::CurlHttpClient http;
        const platform::HttpRequest request = http.Get(Url() + path);
        http.WaitForAll();
        return request.Result().text;
    }

    HeadlessGame Start(const std::string& player, const std::string& script) {
        const std::string name = player + "-" + std::to_string(runs++);
        folder.Write(name + ".txt", script);
        return HeadlessGame({"--leaderboard", Url(), "--prefs", (folder / (player + ".db")).string(),
                             "--script", (folder / (name + ".txt")).string()},
                            folder / (name + ".out"));
    }
    std::string Play(const std::string& player, const std::string& script) {
        return Start(player, script).Wait();
    }

    // A first launch up to the name entry, which leads into the tutorial.
    void EnterName(const std::string& player, const std::string& name) {
        Play(player, "wait 1\npress Canvas/Start Menu/Panel/Name\ntype " + name +
                         "\npress Canvas/Start Menu/Panel/Start\nwait 1\n");
    }

    static int PlayerId(const std::string& out) {
        std::smatch match;
        return std::regex_search(out, match, std::regex("PlayerID\tint\t(-?[0-9]+)")) ? std::stoi(match[1])
                                                                                      : 0;
    }

    platform::test::TempFolder folder;
    service::test::ServiceProcess service{{"--db", (folder / "board.db").string(), "--board",
                                           "velmora-dev-public:velmora-dev-private", "--access-log", "off"}};
    int runs = 0;
};

const std::string kLook = "wait 3\n"
                          "find Canvas/Leaderboards/Panel/List/Rows/Row/Name\n"
                          "find Canvas/Leaderboards/Panel/Player/Place\n"
                          "find Canvas/Leaderboards/Panel/Player/Name\n"
                          "find Canvas/Leaderboards/Panel/Loading\n"
                          "prefs\n";

TEST_F(LeaderboardEndToEnd, AFirstLaunchRegistersThePlayerAndLoadsTheList) {
    for (int key = 1; key <= 3; ++key) {
        Get("velmora-dev-private/add/" + std::to_string(key) + "/" + std::to_string(100 * key) + "/0/Rival+" +
            std::to_string(key));
    }
    // The very first launch: the name, the tutorial's two steps, then the game scene registers and loads.
    const std::string out =
        Play("ann", "wait 1\npress Canvas/Start Menu/Panel/Name\ntype Ann Lee\n"
                    "press Canvas/Start Menu/Panel/Start\nwait 2\n"
                    "press Canvas/Tutorial/Got It\nwait 3\npress Canvas/Tutorial/Got It\n" +
                        kLook);
    EXPECT_NE(out.find("INFO New player id added: 4\n"), std::string::npos) << out;
    EXPECT_EQ(PlayerId(out), 4);
    EXPECT_NE(out.find("Rows/Row/Name\tactive=1\tpos=-22.000,0.000\tscale=1.000,1.000\ttext=Rival 3\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Player/Place\tactive=1\tpos=-108.000,0.000\tscale=1.000,1.000\ttext=4.\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Player/Name\tactive=1\tpos=-22.000,0.000\tscale=1.000,1.000\ttext=Ann Lee\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Panel/Loading\tactive=0"), std::string::npos) << out;
    EXPECT_NE(Get("velmora-dev-public/pipe-get/4").find("4|0|0|Ann Lee|"), std::string::npos);

    // The next launch loads under the stored key and registers no one.
    const std::string again = Play("ann", kLook);
    EXPECT_EQ(again.find("New player id added"), std::string::npos) << again;
    EXPECT_EQ(PlayerId(again), 4);
    EXPECT_EQ(Get("velmora-dev-public/pipe/").size(), Get("velmora-dev-public/pipe/4").size());
}

TEST_F(LeaderboardEndToEnd, ANewBestIsPostedAndShowsWithItsRank) {
    Get("velmora-dev-private/add/1/1000000/0/Champion");
    Get("velmora-dev-private/add/2/0/0/Beginner");
    EnterName("ann", "Ann");
    ASSERT_EQ(PlayerId(Play("ann", kLook)), 3);
    // A run with no input: the first traffic in the lane ends it, after a point or two.
    const std::string run = Play("ann", "wait 2\npress Canvas/Daily Gift/Panel/Collect\nwait 3\n"
                                        "press Canvas/Main Menu/Play\nwait 45\nprefs\n");
    std::smatch best;
    ASSERT_TRUE(std::regex_search(run, best, std::regex("\nHighscore\tint\t([0-9]+)\n"))) << run;
    const std::string score = best[1];
    EXPECT_NE(Get("velmora-dev-public/pipe-get/3").find("3|" + score + "|0|Ann|"), std::string::npos);

    const std::string out = Play("ann", kLook + "find Canvas/Leaderboards/Panel/Player/Score\n");
    EXPECT_NE(out.find("Player/Place\tactive=1\tpos=-108.000,0.000\tscale=1.000,1.000\ttext=2.\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Player/Score\tactive=1\tpos=84.000,0.000\tscale=1.000,1.000\ttext=" + score + "\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("\nOne Of The Best!\tint\t1\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("Best Of The Best!\tint"), std::string::npos) << out;
}

TEST_F(LeaderboardEndToEnd, TwoPlayersRegisteringAtOnceGetDistinctKeys) {
    Get("velmora-dev-private/add/1/50/0/Rival");
    EnterName("ann", "Ann");
    EnterName("bob", "Bob");
    HeadlessGame ann = Start("ann", kLook);
    HeadlessGame bob = Start("bob", kLook);
    ann.Wait();
    bob.Wait();
    // A clash the check after the write could not see (headless play compresses its one second of
    // waiting into a few milliseconds) is mended at the next load of the list, before either plays.
    const int annKey = PlayerId(Play("ann", kLook));
    const int bobKey = PlayerId(Play("bob", kLook));
    EXPECT_GE(annKey, 2);
    EXPECT_GE(bobKey, 2);
    EXPECT_NE(annKey, bobKey);
    EXPECT_NE(Get("velmora-dev-public/pipe-get/" + std::to_string(annKey)).find("|Ann|"), std::string::npos);
    EXPECT_NE(Get("velmora-dev-public/pipe-get/" + std::to_string(bobKey)).find("|Bob|"), std::string::npos);
    EXPECT_NE(Get("velmora-dev-public/pipe-get/1").find("|Rival|"), std::string::npos);
}

} // namespace
} // namespace velmora::test
