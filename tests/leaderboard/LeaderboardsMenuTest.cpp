/*
 * Drives the leaderboard screen through real scenes while a board held in memory takes the place
 * of the web service. A test usually fills the board, picks a stored player key, builds the screen
 * with Load, calls LoadData and ticks in Settle until the requests stop. It then compares the
 * order of requests, the entries, the saved key and the texts on screen. A key of -1 leads into
 * registration (count the list, check a key, write, read it back), while a stored key goes
 * straight to the top list and then to the player's row. Tests alter single replies through the
 * board's intercept and hold functions.
 */
#include "leaderboard/LeaderboardsMenu.h"

#include "config/Initialization.h"
#include "config/SavedData.h"
#include "menus/MainMenu.h"
#include "menus/MenuState.h"
#include "run/Highscore.h"
#include "tests/fixtures/GameFixture.h"
#include "tests/leaderboard/FakeBoard.h"

#include "platform/scene/Node.h"
#include "platform/services/MemoryPreferenceStore.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace velmora::test {
namespace {

using platform::Node;

// Each name serves both as the achievement's name in the config and as the preference key its
// progress is read from. The order matters: the rank test pairs these names by index with the
// progress values of its cases.
const char* const kRankAchievements[] = {"Best Of The Best!", "One Of The Best!", "Out Of Noob League!"};

// The game online with a board in memory; no resources (an empty folder of the test's own), ticks of
// 0.02 s.
class LeaderboardsMenuTest : public GameFixture {
  protected:
    LeaderboardsMenuTest() : GameFixture({.resources = {}}) { frame = 0.02f; }

    // The base SetUp runs first, and the values set here are defaults a test may change before it
    // calls Load. PlayerID -1 means not registered, so a test that leaves it alone goes through
    // registration.
    void SetUp() override {
        GameFixture::SetUp();
        Data& config = Configure();
        config.general.leaderboardActive = true;
        config.settings.showLogs = true;
        // The parts reappear in the request paths: writes go through priv, reads through pub, and
        // the 10 is the number of entries asked for, as in /pipe/10.
        config.leaderboards = {"http://board.test/", "priv", "pub", 10};
        config.general.achievementsActive = true;
        for (const char* name : kRankAchievements) {
            config.achievements.push_back({name, "", "", "", 1, 100, true});
        }
        SetOnline(true);
        engine->services.http = &board;
        // The space in the name is deliberate input for the write request, where it has to arrive
        // as Ann+Lee.
        prefs.SetString("Username", "Ann Lee");
        prefs.SetInt("PlayerID", -1);
    }

    // The order Place, Name, Score is part of the contract, since the menu finds these children by
    // position: a player's row without Score is reported as having no child 2. Returning the row
    // lets the caller chain a Rect onto it.
    static Node& AddTexts(Node& row) {
        for (const char* name : {"Place", "Name", "Score"}) {
            row.CreateChild(name).Add<platform::Text>();
        }
        return row;
    }

    // The leaderboard screen: a list with its row container and template, the player's row, the
    // loading indicator. `leaveOut` names one part the scene lacks: "list" (unset), "Rows", "Rows Rect",
    // "Row", "Player/Score", "Player/Score Text", "Loading Text", "MenuState".
    void Load(const std::string& leaveOut = "") {
        StartScene([this, &leaveOut](Node& root) {
            Node& screen = root.CreateChild("Leaderboards");
            Node& list = screen.CreateChild("List");
            list.Add<platform::Rect>();
            if (leaveOut != "Rows") {
                Node& rows = list.CreateChild("Rows");
                if (leaveOut != "Rows Rect") {
                    rows.Add<platform::Rect>();
                }
                if (leaveOut != "Row") {
                    // This template is the one child Rows has before a load, which is why tests of
                    // failed loads expect a child count of 1.
                    AddTexts(rows.CreateChild("Row")).Add<platform::Rect>();
                }
            }
            Node& player = screen.CreateChild("Player");
            for (const char* name : {"Place", "Name", "Score"}) {
                // Two kinds of gap are told apart here: "Player/Score" drops the node itself,
                // while "Player/Score Text" keeps the node but gives it no Text.
                const std::string path = std::string("Player/") + name;
                if (leaveOut != path) {
                    Node& text = player.CreateChild(name);
                    if (leaveOut != path + " Text") {
                        text.Add<platform::Text>();
                    }
                }
            }
            Node& loading = screen.CreateChild("Loading");
            if (leaveOut != "Loading Text") {
                loading.Add<platform::Text>().text = "LOADING";
            }
            if (leaveOut != "MenuState") {
                screen.Add<MenuState>();
            }
            // The scene owns the menu and this is a plain pointer into it. Every Load points it at
            // the new scene's menu; after any other scene change it must not be used.
            menu = &screen.Add<LeaderboardsMenu>();
            menu->list = leaveOut == "list" ? nullptr : &list;
            menu->playerScore = &player;
            menu->loading = &loading;
        });
    }

    // Ticks until the board has had no request for a while (bounded).
    void Settle() {
        // Any new request sets the quiet count back to 0, so the wait ends after 100 ticks in a
        // row without one, which is 2 s of game time at 0.02 s a tick. The cap of 2000 ticks (40
        // s) ends the wait even if requests keep coming.
        std::size_t seen = board.requests.size();
        int quiet = 0;
        for (int tick = 0; tick < 2000 && quiet < 100; ++tick) {
            Tick();
            quiet = board.requests.size() == seen ? quiet + 1 : 0;
            seen = board.requests.size();
        }
    }

    // Scores fall as keys rise, so key and place agree: key 1 has 999 points and is first, key 6
    // has 994 and is sixth. Entries with higher keys from an earlier call stay, so a test that
    // needs a shorter list clears the entries first.
    void Fill(int count) {
        for (int key = 1; key <= count; ++key) {
            board.entries[key] = {1000 - key, "Player " + std::to_string(key)};
        }
    }

    Node& Screen() { return *engine->Root().Child("Leaderboards"); }
    static constexpr const char* kUnavailableText = "Leaderboard unavailable.\nTry again later.";
    std::string LoadingText() { return Screen().Child("Loading")->Get<platform::Text>()->text; }
    Node& Rows() { return *Screen().Find("List/Rows"); }
    // The row must have the named child with a Text on it; both are dereferenced unchecked.
    static std::string TextOf(Node& row, const char* child) {
        return row.Child(child)->Get<platform::Text>()->text;
    }
    bool Logged(const std::string& text) const { return log.Contains(platform::LogLevel::Info, text); }

    FakeBoard board;
    LeaderboardsMenu* menu = nullptr;
};

// The new key is the number of entries plus one: three entries give key 4, an empty board gives
// key 1. The order of requests is checked too: whole list, look at the key, write with score 0,
// and at the very end the player's own row.
TEST_F(LeaderboardsMenuTest, RegistersUnderTheNumberOfPiecesOfTheWholeListThenLoads) {
    struct Case {
        int entries;
        int key;
    };
    for (const Case c : {Case{3, 4}, Case{0, 1}}) {
        SCOPED_TRACE(c.entries);
        // Both are emptied for each case, because Fill(0) removes nothing and the checks below
        // count requests from index 0.
        board.entries.clear();
        board.requests.clear();
        Fill(c.entries);
        // The case before has saved its key, and with a stored key the menu would not register
        // again.
        prefs.SetInt("PlayerID", -1);
        Load();
        menu->LoadData();
        Settle();
        const std::string key = std::to_string(c.key);
        EXPECT_EQ(board.requests.at(0), "http://board.test/pub/pipe/");
        EXPECT_EQ(board.requests.at(1), "http://board.test/pub/pipe-get/" + key);
        EXPECT_EQ(board.requests.at(2), "http://board.test/priv/add/" + key + "/0/0/Ann+Lee");
        EXPECT_EQ(prefs.GetInt("PlayerID"), c.key);
        EXPECT_TRUE(Logged("New player id added: " + key));
        EXPECT_EQ(board.entries.at(c.key).name, "Ann Lee");
        EXPECT_EQ(board.requests.back(), "http://board.test/pub/pipe-get/" + key);
        EXPECT_FALSE(Screen().Child("Loading")->ActiveSelf());
    }
}

// A failed read must not pass for an empty list. Counting it as zero entries would give key 1,
// which is Player 1's, so the test also checks that this entry keeps its name.
TEST_F(LeaderboardsMenuTest, AFailedWholeListReadRegistersNobody) {
    const platform::HttpResult failures[] = {{true, false, 0, "timed out", ""},
                                             {false, true, 503, "HTTP error 503", ""}};
    for (const platform::HttpResult& failure : failures) {
        board.requests.clear();
        Fill(2);
        board.intercept = [&](const std::string& url, platform::HttpResult& reply) {
            // The trailing slash picks out the whole-list read; the top-list read ends in /pipe/10
            // and does not match.
            if (url.ends_with("/pipe/")) {
                reply = failure;
                return true;
            }
            return false;
        };
        Load();
        menu->LoadData();
        Settle();
        EXPECT_EQ(board.Writes(), 0);
        EXPECT_EQ(prefs.GetInt("PlayerID"), -1);
        EXPECT_TRUE(Logged("Error downloading: " + failure.error));
        EXPECT_EQ(board.entries.at(1).name, "Player 1");
        EXPECT_EQ(LoadingText(), kUnavailableText);
    }
}

TEST_F(LeaderboardsMenuTest, RegistrationTakesTheNextFreeKeyWhenTheCountedOneIsTaken) {
    // Key 2 was removed, so three entries hold keys 1, 3 and 4: the count gives 4, which is taken.
    board.entries = {{1, {30, "A"}}, {3, {20, "B"}}, {4, {10, "C"}}};
    Load();
    menu->LoadData();
    Settle();
    EXPECT_EQ(prefs.GetInt("PlayerID"), 5);
    EXPECT_EQ(board.entries.at(4).name, "C");
    EXPECT_EQ(board.entries.at(5).name, "Ann Lee");
    // Finding key 4 taken costs a read, not a write, so C's entry is not touched on the way to key
    // 5.
    EXPECT_EQ(board.Writes(), 1);
}

TEST_F(LeaderboardsMenuTest, TwoPlayersWhoFindTheSameKeyFreeEndOnDifferentKeys) {
    Fill(3);
    // Another player read the same list and found key 4 free too; their write lands right after ours.
    board.intercept = [&](const std::string& url, platform::HttpResult& reply) {
        // Returning true keeps the board from storing Ann Lee itself, and the reply still says OK.
        // The menu can therefore learn of the clash only by reading the key back and finding Bob
        // there.
        if (url == "http://board.test/priv/add/4/0/0/Ann+Lee") {
            board.entries[4] = {0, "Bob"};
            reply = {false, false, 200, "", "OK\n"};
            return true;
        }
        return false;
    };
    Load();
    menu->LoadData();
    Settle();
    EXPECT_EQ(board.entries.at(4).name, "Bob");
    EXPECT_EQ(prefs.GetInt("PlayerID"), -1); // one entry per attempt: the next start registers
    EXPECT_TRUE(Logged("<b>(Leaderboards)</b> Registration put off until the next start"));
    // With the board answering normally again, the second start counts four entries and takes key
    // 5. The write total at the end covers both starts, one each.
    board.intercept = nullptr;
    Load();
    menu->LoadData();
    Settle();
    EXPECT_EQ(board.entries.at(5).name, "Ann Lee");
    EXPECT_EQ(prefs.GetInt("PlayerID"), 5);
    EXPECT_EQ(board.Writes(), 2);
}

// A service whose read of a key never shows the name just written there (hostile or broken): each
// attempt posts one entry, the first attempt's and the one a session's second look makes at most.
TEST_F(LeaderboardsMenuTest, AServiceThatDisagreesWithEveryWriteGetsOneEntryPerAttempt) {
    Fill(3);
    // The read that follows a write shows another name.
    board.intercept = [&](const std::string& url, platform::HttpResult& reply) {
        const auto& sent = board.requests;
        // The current request is already the last in the list, so the one before it sits at size -
        // 2. The size check comes first because the subtraction would wrap around with fewer than
        // two requests. The look at the key before the write passes through and finds it free.
        if (url.find("/pipe-get/") != std::string::npos && sent.size() >= 2 &&
            sent[sent.size() - 2].find("/add/") != std::string::npos) {
            reply = {false, false, 200, "", "4|0|0|Mallory|t|3\n"};
            return true;
        }
        return false;
    };
    for (int attempt = 1; attempt <= 2; ++attempt) {
        Load();
        menu->LoadData();
        Settle();
        // The count runs on over both starts, so each start may add exactly one write.
        EXPECT_EQ(board.Writes(), attempt);
        EXPECT_EQ(prefs.GetInt("PlayerID"), -1);
    }
}

// A store that cannot keep the key would register the player anew at every launch: the board is shown
// without a row of the player's own and nothing is posted.
TEST_F(LeaderboardsMenuTest, NothingRegistersWhileProgressIsNotSaved) {
    class ReadOnlyStore : public platform::MemoryPreferenceStore {
      public:
        // Only this answer differs from an ordinary store: the name and key set below can still be
        // read back. What stops the registration is thus the answer itself and not a missing
        // value.
        bool KeepsProgress() const override { return false; }
    } store;
    store.SetString("Username", "Ann Lee");
    store.SetInt("PlayerID", -1);
    engine->services.prefs = &store;
    Fill(3);
    Load();
    menu->LoadData();
    Settle();
    EXPECT_EQ(board.Writes(), 0);
    // The list is filled and the indicator goes even though there is no player's row to wait for.
    EXPECT_EQ(Rows().ChildCount(), 3u);
    EXPECT_FALSE(Screen().Child("Loading")->ActiveSelf());
    EXPECT_TRUE(Logged("<b>(Leaderboards)</b> Progress is not saved: registration waits for a start that "
                       "can save it"));
    // The store is a local object, so the engine must get the fixture's own store back before this
    // scope ends, or it would keep a pointer to a destroyed one.
    engine->services.prefs = &prefs;
}

// The check after the write passes, and the name differs only when the player's row is read. Both
// scores are still 0, so the key is given up and registration runs again: four entries now, so key
// 5.
TEST_F(LeaderboardsMenuTest, APlayerWhoseNewKeyWasTakenAfterTheCheckRegistersAgain) {
    Fill(3);
    // Bob's write to key 4 lands after our check and before our row is read: a slow service.
    board.intercept = [&](const std::string& url, platform::HttpResult&) {
        // The top-list request serves as the time mark between the check and the read of the
        // player's row. Returning false lets the board answer it as usual.
        if (url == "http://board.test/pub/pipe/10") {
            board.entries[4] = {0, "Bob"};
        }
        return false;
    };
    Load();
    menu->LoadData();
    Settle();
    EXPECT_EQ(board.entries.at(4).name, "Bob");
    EXPECT_EQ(board.entries.at(5).name, "Ann Lee");
    EXPECT_EQ(prefs.GetInt("PlayerID"), 5);
    EXPECT_EQ(TextOf(*Screen().Child("Player"), "Name"), "Ann Lee");
}

// The counterpart of the case above: the stored name is Ann Lee and the board says Player 2, but
// that entry has 998 points. A score makes the key worth keeping, so nothing is written and the
// row shows place 2.
TEST_F(LeaderboardsMenuTest, AKeyWithAnotherNameIsKeptOnceEitherHasAScore) {
    Fill(3);
    prefs.SetInt("PlayerID", 2); // "Player 2" with a score: a renamed player, say
    Load();
    menu->LoadData();
    Settle();
    EXPECT_EQ(prefs.GetInt("PlayerID"), 2);
    EXPECT_EQ(board.Writes(), 0);
    EXPECT_EQ(TextOf(*Screen().Child("Player"), "Place"), "2.");
}

TEST_F(LeaderboardsMenuTest, RegistrationGivesUpAfterBoundedTriesOrOnAReplyItCannotRead) {
    // The first reply makes every key looked at seem taken, so the search has to stop at its own
    // limit. The second cannot be parsed and says nothing about whether a key is free.
    const std::string hostile[] = {"1|5|0|X|t|0\n", "<html>captive portal</html>"};
    for (const std::string& probeReply : hostile) {
        board.requests.clear();
        board.intercept = [&](const std::string& url, platform::HttpResult& reply) {
            if (url.find("/pipe-get/") != std::string::npos) {
                reply = {false, false, 200, "", probeReply};
                return true;
            }
            return false;
        };
        Load();
        menu->LoadData();
        Settle();
        EXPECT_EQ(board.Writes(), 0);
        EXPECT_EQ(prefs.GetInt("PlayerID"), -1);
        // One read of the whole list plus at most one look per try.
        EXPECT_LE(board.requests.size(), 1u + LeaderboardsMenu::kRegisterTries);
        EXPECT_TRUE(Logged("<b>(Leaderboards)</b> Registration put off until the next start"));
        EXPECT_EQ(LoadingText(), kUnavailableText);
    }
}

TEST_F(LeaderboardsMenuTest, TheListIsLaidOutByItsLengthAndShowsRanksNamesAndScores) {
    struct Case {
        int entries;
        platform::Vec2 size;
        float y;
        float pivotY;
    };
    // Both heights fit 20 units a row plus 50: 4 rows give 80 + 50 = 130 and 10 rows give 200 + 50
    // = 250. The short list hangs from its top edge (pivot 1), the long one is placed by its
    // bottom edge (pivot 0).
    for (const Case c : {Case{4, {0, 130}, -4, 1}, Case{10, {0, 250}, -200, 0}}) {
        SCOPED_TRACE(c.entries);
        board.entries.clear();
        Fill(c.entries);
        prefs.SetInt("PlayerID", 2);
        // Hold the player's row back so the list is seen as the layout left it.
        board.hold = [](const std::string& url) { return url.find("/pipe-get/") != std::string::npos; };
        Load();
        menu->LoadData();
        Settle();
        Node& rows = Rows();
        // The checks below index the rows up to 3, so a wrong count has to end the test here.
        ASSERT_EQ(rows.ChildCount(), static_cast<std::size_t>(c.entries));
        auto* rect = rows.Get<platform::Rect>();
        EXPECT_EQ(rect->SizeDelta().x, c.size.x);
        EXPECT_EQ(rect->SizeDelta().y, c.size.y);
        EXPECT_EQ(rows.WorldPosition().x, 0.0f);
        EXPECT_EQ(rows.WorldPosition().y, c.y);
        EXPECT_EQ(rect->pivot.x, 0.5f);
        EXPECT_EQ(rect->pivot.y, c.pivotY);
        // The index is spelled as a size_t because a bare 0 is also a null pointer constant and
        // could match the lookup by name.
        EXPECT_EQ(TextOf(*rows.Child(std::size_t{0}), "Place"), "1.");
        EXPECT_EQ(TextOf(*rows.Child(std::size_t{0}), "Name"), "Player 1");
        EXPECT_EQ(TextOf(*rows.Child(std::size_t{0}), "Score"), "999");
        EXPECT_EQ(TextOf(*rows.Child(3), "Place"), "4.");
        // Rows of equal height from the top of the container down.
        EXPECT_FLOAT_EQ(rows.Child(std::size_t{0})->localPosition.y - rows.Child(1)->localPosition.y,
                        LeaderboardsMenu::kRowHeight);
    }
}

TEST_F(LeaderboardsMenuTest, ThePlayersRowShowsTheirRankAndTheLoadingIndicatorGoes) {
    struct Case {
        int key;
        const char* place;
        std::vector<int> achievements; // progress of the three rank achievements
    };
    // First place earns all three achievements, sixth place just the last one. Both keys lie
    // within the ten entries asked for, although the board holds twelve, so the player's own row
    // in the list can be checked as well.
    for (const Case& c : {Case{1, "1.", {1, 1, 1}}, Case{6, "6.", {0, 0, 1}}}) {
        SCOPED_TRACE(c.key);
        for (const char* name : kRankAchievements) {
            // Progress from the case before would otherwise still be stored, and the second case
            // expects 0 for the first two.
            prefs.SetInt(name, 0);
        }
        Fill(12);
        prefs.SetInt("PlayerID", c.key);
        Load();
        Node& player = *Screen().Child("Player");
        EXPECT_FALSE(player.Child("Place")->ActiveSelf());
        EXPECT_TRUE(Screen().Child("Loading")->ActiveSelf());
        menu->LoadData();
        Settle();
        EXPECT_EQ(TextOf(player, "Place"), c.place);
        EXPECT_EQ(TextOf(player, "Name"), "Player " + std::to_string(c.key));
        EXPECT_EQ(TextOf(player, "Score"), std::to_string(1000 - c.key));
        for (const char* child : {"Place", "Name", "Score"}) {
            EXPECT_TRUE(player.Child(child)->ActiveSelf());
        }
        EXPECT_FALSE(Screen().Child("Loading")->ActiveSelf());
        EXPECT_TRUE(Logged("<b>(Leaderboards)</b> Player score loaded. Leaderboards finished"));
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(prefs.GetInt(kRankAchievements[i]), c.achievements[i]) << kRankAchievements[i];
        }
        // Their entry in the list is set apart too, and only theirs.
        for (std::size_t row = 0; row < Rows().ChildCount(); ++row) {
            const auto* name = Rows().Child(row)->Child("Name")->Get<platform::Text>();
            // Comparing two conditions for equality checks both directions at once: for key 6, row
            // 5 must have the colour and every other row must not.
            EXPECT_EQ(name->color == LeaderboardsMenu::kOwnRowColor, static_cast<int>(row) == c.key - 1)
                << row;
        }
    }
}

TEST_F(LeaderboardsMenuTest, AFailedOrMalformedReplyEndsTheLoadAndLeavesTheScreenAsItWas) {
    const platform::HttpResult failures[] = {
        {true, false, 0, "Operation timed out after 30000 milliseconds", ""},
        {false, true, 500, "HTTP error 500", "1|5|0|X|t|0\n"},
        {false, false, 200, "", "1|5|0|X|t|0\n2|4|0|Y|t\n"},      // a line of five fields
        {false, false, 200, "", "1|5|0|X|t|first\n"},             // a rank that is not a number
        {false, false, 200, "", "1|99999999999|0|X|t|0\n"},       // a score past an int
        {false, false, 200, "", std::string(100000, '|') + "\n"}, // huge, and empty numbers
        {false, false, 200, "", "<html><body>Sign in to the Wi-Fi</body></html>"},
    };
    for (const platform::HttpResult& failure : failures) {
        SCOPED_TRACE(failure.text.substr(0, 40));
        // A stored key skips registration, so the failing top-list read is the first request of
        // the load.
        prefs.SetInt("PlayerID", 1);
        board.intercept = [&](const std::string& url, platform::HttpResult& reply) {
            reply = failure;
            return url.ends_with("/pipe/10");
        };
        Load();
        menu->LoadData();
        Settle();
        EXPECT_EQ(Rows().ChildCount(), 1u); // the template, untouched
        EXPECT_EQ(TextOf(*Rows().Child(std::size_t{0}), "Name"), "");
        EXPECT_TRUE(Screen().Child("Loading")->ActiveSelf());
        EXPECT_EQ(LoadingText(), kUnavailableText);
        EXPECT_FALSE(Screen().Find("Player")->ActiveSelf()); // no empty bar for the player's row
        EXPECT_FALSE(Screen().Find("Player/Place")->ActiveSelf());
        // The load stops at the failed list: the request for the player's row, which would come
        // next, is not sent.
        EXPECT_EQ(board.requests.back(), "http://board.test/pub/pipe/10");
        if (failure.isNetworkError || failure.isHttpError) {
            EXPECT_TRUE(Logged("Error downloading: " + failure.error));
        }
    }
}

TEST_F(LeaderboardsMenuTest, AServiceThatNeverAnswersLeavesTheGameRunningAndTheScreenLoading) {
    Fill(3);
    prefs.SetInt("PlayerID", 1);
    // Every request is held, so the first one stays open and the sequence cannot move on to a
    // second.
    board.hold = [](const std::string&) { return true; };
    Load();
    menu->LoadData();
    for (int tick = 0; tick < 500; ++tick) {
        Tick();
    }
    EXPECT_EQ(board.requests.size(), 1u);
    EXPECT_EQ(Rows().ChildCount(), 1u);
    EXPECT_TRUE(Screen().Child("Loading")->ActiveSelf());
    EXPECT_EQ(LoadingText(), "LOADING"); // still waiting, not failed
    // Leaving the scene ends the sequence where it waits; a late reply then finds nothing to fill.
    engine->StartScene(std::make_unique<Node>(""), "Other");
    // Letting the reply through after the scene has changed shows that nothing resumes: a sequence
    // still alive would go on to ask for the player's row and raise the count to 2.
    board.hold = nullptr;
    Tick();
    Tick();
    EXPECT_EQ(board.requests.size(), 1u);
}

TEST_F(LeaderboardsMenuTest, AMissingOrUnreadablePlayerRowLeavesTheLoadingIndicator) {
    Fill(3);
    // Key 9 is not among the three entries, so the board has no row for it. Key 2 exists, but its
    // reply carries a word where the rank should be. The list itself was read before that and
    // keeps its three rows.
    for (const int key : {9, 2}) {
        prefs.SetInt("PlayerID", key);
        board.intercept = [&](const std::string& url, platform::HttpResult& reply) {
            reply = {false, false, 200, "", "2|7|0|Player 2|t|one\n"};
            return key == 2 && url.ends_with("/pipe-get/2");
        };
        Load();
        menu->LoadData();
        Settle();
        EXPECT_EQ(Rows().ChildCount(), 3u);
        EXPECT_TRUE(Screen().Child("Loading")->ActiveSelf());
        EXPECT_EQ(LoadingText(), kUnavailableText);
        EXPECT_FALSE(Screen().Find("Player/Place")->ActiveSelf());
    }
}

TEST_F(LeaderboardsMenuTest, AFailedLoadSaysTheBoardIsUnavailableUntilALaterLoadSucceeds) {
    Fill(3);
    prefs.SetInt("PlayerID", 2);
    board.intercept = [](const std::string&, platform::HttpResult& reply) {
        reply = {true, false, 0, "Could not connect to server", ""};
        return true;
    };
    Load();
    menu->LoadData();
    Settle();
    EXPECT_TRUE(Screen().Child("Loading")->ActiveSelf());
    EXPECT_EQ(LoadingText(), kUnavailableText);
    board.intercept = nullptr;
    // The same menu loads again without a new scene, so a failed load must leave the template and
    // the player's row fit for another try.
    menu->LoadData();
    Settle();
    EXPECT_FALSE(Screen().Child("Loading")->ActiveSelf());
    EXPECT_EQ(TextOf(*Screen().Child("Player"), "Place"), "2.");
}

TEST_F(LeaderboardsMenuTest, NamesShowAsPlainTextCutToTheRow) {
    // Names are cut to 15 characters plus an ellipsis, and tags count as ordinary characters: 11
    // for the colour tag, 3 for the bold tag and the A make 15. In the third name the invalid byte
    // 0xff becomes the replacement character, while the control bytes 0x01 and 0x7f are dropped.
    board.entries[1] = {50, "<color=red><b>ADMIN</b></color>"};
    board.entries[2] = {40, "Maximilian Alexander von Habsburg"};
    board.entries[3] = {30, std::string("Bad\xff\x01name\x7f")};
    prefs.SetInt("PlayerID", 1);
    Load();
    menu->LoadData();
    Settle();
    Node& rows = Rows();
    ASSERT_EQ(rows.ChildCount(), 3u);
    auto* first = rows.Child(std::size_t{0})->Child("Name")->Get<platform::Text>();
    EXPECT_FALSE(first->richText);
    EXPECT_EQ(first->text, "<color=red><b>A\xe2\x80\xa6");
    EXPECT_EQ(TextOf(*rows.Child(1), "Name"), "Maximilian Alex\xe2\x80\xa6");
    EXPECT_EQ(TextOf(*rows.Child(2), "Name"), "Bad\xef\xbf\xbdname");
    EXPECT_FALSE(Screen().Find("Player/Name")->Get<platform::Text>()->richText);
}

TEST_F(LeaderboardsMenuTest, AReplyLongerThanAskedForShowsOnlyTheTop) {
    Fill(40); // a service that ignores the count
    board.intercept = [&](const std::string& url, platform::HttpResult& reply) {
        if (!url.ends_with("/pipe/10")) {
            return false;
        }
        for (int key = 1; key <= 40; ++key) {
            reply.text += board.Line(key);
        }
        return true;
    };
    prefs.SetInt("PlayerID", 1);
    Load();
    menu->LoadData();
    Settle();
    // The menu cuts the reply to the configured 10 itself, and the container gets the height of
    // ten rows, not of forty.
    EXPECT_EQ(Rows().ChildCount(), 10u);
    EXPECT_EQ(Rows().Get<platform::Rect>()->SizeDelta().y, 250.0f);
}

TEST_F(LeaderboardsMenuTest, NothingIsRequestedOfflineOrWithTheBoardSwitchedOff) {
    for (const bool online : {false, true}) {
        // The two switches are set against each other, offline with the board on and then online
        // with it off, so each has to block the load by itself. The player is not registered, so a
        // registration would show up as a request too.
        Initialization::isConnected = online;
        data->general.leaderboardActive = !online;
        Load();
        menu->LoadData();
        Settle();
        EXPECT_TRUE(board.requests.empty());
    }
}

TEST_F(LeaderboardsMenuTest, TheButtonOpensThePanelOnlyOnline) {
    Load();
    // The offline press has to come first: once openMenu is true, a press that wrongly opened the
    // panel could not be told from one that did nothing.
    Initialization::isConnected = false;
    menu->OpenMenu();
    EXPECT_FALSE(MainMenu::openMenu);
    Initialization::isConnected = true;
    menu->OpenMenu();
    EXPECT_TRUE(MainMenu::openMenu);
}

TEST_F(LeaderboardsMenuTest, ANewBestIsPostedUnderARegisteredKeyEvenOfflineOrSwitchedOff) {
    Load();
    Initialization::isConnected = false;
    data->general.leaderboardActive = false;
    // The accented letter is two bytes in UTF-8, so it appears in the request as two escapes with
    // lower-case hex digits, and the space as a plus sign.
    prefs.SetString("Username", "José Luis");
    prefs.SetInt("Highscore", 42);
    Highscore::highscore = -1; // read the stored best
    prefs.SetInt("PlayerID", 7);
    LeaderboardsMenu::UpdateLeaderboards();
    ASSERT_EQ(board.requests.size(), 1u);
    EXPECT_EQ(board.requests[0], "http://board.test/priv/add/7/42/0/Jos%c3%a9+Luis");
    // Not registered, or wiped by a reset: that key is nobody's or another player's.
    for (const int key : {-1, 0}) {
        prefs.SetInt("PlayerID", key);
        LeaderboardsMenu::UpdateLeaderboards();
    }
    // Still the single request from key 7: neither -1 nor 0 may lead to a write.
    EXPECT_EQ(board.requests.size(), 1u);
}

TEST_F(LeaderboardsMenuTest, TheCommandLineAddressOverridesTheConfiguredOne) {
    data->leaderboards.webURL = "http://configured.test/";
    Load();
    EXPECT_EQ(LeaderboardsMenu::webURL, "http://configured.test/");
    // The override is set after Load, so the address from the config is seen first and LoadData is
    // what replaces it. It is given without a closing slash, which the menu must add, because the
    // request path is appended directly.
    engine->services.leaderboardUrl = "http://127.0.0.1:9000";
    prefs.SetInt("PlayerID", 3);
    menu->LoadData();
    EXPECT_EQ(LeaderboardsMenu::webURL, "http://127.0.0.1:9000/");
    EXPECT_EQ(board.requests.at(0), "http://127.0.0.1:9000/pub/pipe/10");
}

// A screen missing one part says which and stays off: a load asks the board nothing and its button opens
// nothing, while the game ticks on.
TEST_F(LeaderboardsMenuTest, AScreenMissingAPartLogsItAndLoadsNothing) {
    struct Case {
        std::string leaveOut;
        std::string missing;
    };
    const std::vector<Case> cases = {
        {"list", "its field list names no node"},
        {"Rows", "no child 0 (counting from 0) under Leaderboards/List"},
        {"Rows Rect", "no Rect on Leaderboards/List/Rows"},
        {"Row", "no child 0 (counting from 0) under Leaderboards/List/Rows"},
        {"Player/Score", "no child 2 (counting from 0) under Leaderboards/Player"},
        {"Player/Score Text", "no Text on Leaderboards/Player/Score"},
        {"Loading Text", "no Text on Leaderboards/Loading"},
        {"MenuState", "no MenuState on Leaderboards"},
    };
    // With three entries and a stored key, a complete screen would send requests at once, so an
    // empty request list below really shows that the menu is off.
    Fill(3);
    prefs.SetInt("PlayerID", 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leaveOut);
        log.lines.clear();
        board.requests.clear();
        Load(c.leaveOut);
        const std::string line = "LeaderboardsMenu on Leaderboards is switched off: " + c.missing + "\n";
        EXPECT_EQ(ErrorLines(), line);
        EXPECT_FALSE(menu->IsEnabled());
        menu->LoadData();
        menu->OpenMenu();
        Settle();
        EXPECT_TRUE(board.requests.empty());
        // Compared a second time so that loading, pressing the button and ticking a switched-off
        // menu add no further error lines.
        EXPECT_EQ(ErrorLines(), line);
    }
}

} // namespace
} // namespace velmora::test
