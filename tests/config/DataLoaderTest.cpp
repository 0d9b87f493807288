/*
 * Tests the configuration loader from both ends: the authored asset must load with its expected
 * content, and edited copies of it must be accepted or refused with an exact message. Set, Remove
 * and Both build small edits that are applied to a fresh copy of the parsed asset and passed to
 * LoadData. LoadDataFile is tested with real files, where the message also carries the path.
 * Because the edits start from the authored asset, its indexes and names matter here: reordering
 * its achievements or challenges changes the expected messages.
 */
#include "config/DataLoader.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace velmora::test {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// tests/fixtures sits two levels below the source tree's root.
const fs::path authoredAsset =
    fs::path(VELMORA_TEST_FIXTURES).parent_path().parent_path() / "resources/Data/Data.json";

json AuthoredJson() {
    // A missing file fails here too: parse throws on an unreadable or malformed stream, and the
    // test that called this fails with the exception.
    std::ifstream in(authoredAsset);
    return json::parse(in);
}

int CountOf(const std::vector<std::string>& names, const std::string& name) {
    // std::count returns a signed difference type; the cast lets the result be compared with a
    // plain int.
    return static_cast<int>(std::count(names.begin(), names.end(), name));
}

TEST(DataLoader, LoadsTheAuthoredAsset) {
    Data data;
    // Starts non-empty so that the check below proves a successful load clears the text.
    std::string error = "unset";
    ASSERT_TRUE(LoadDataFile(authoredAsset, data, error)) << error;
    EXPECT_EQ(error, "");

    const General& g = data.general;
    // The flags for textures and for the two kinds of notifications are not in this list, so the
    // asset may set them either way.
    for (bool on : {g.achievementsActive, g.challengesActive, g.giftsActive, g.dailyGiftActive,
                    g.orvexAdsActive, g.adMobActive, g.leaderboardActive, g.soundsActive, g.musicActive}) {
        EXPECT_TRUE(on);
    }
    EXPECT_TRUE(data.settings.showLogs);
    EXPECT_TRUE(data.advertisements.testMode);
    EXPECT_EQ(data.dailyGifts.dailyRewardAmount.size(), 7u);

    std::vector<std::string> achievements;
    for (const Achievement& a : data.achievements) {
        achievements.push_back(a.name);
    }
    // The size and the counts work together: 21 entries, with each of 21 different names found
    // once, leave no room for an extra or repeated achievement. Their order is left open. The
    // challenges below are checked the same way with 18.
    ASSERT_EQ(achievements.size(), 21u);
    for (const char* name : {"First Ride!",         "More and More!",           "Around The World!",
                             "My First Boost!",     "Gotta Go Fast!",           "Faster Than Light!",
                             "Watch Out!",          "Driving Like A Maniac!",   "Terminator!",
                             "Avoid Problems!",     "Bouncy Bouncy!",           "Like A Bunny!",
                             "My First Earnings!",  "Getting Richer!",          "I'm Rich!",
                             "Gift Time!",          "Because You Are Special!", "Every Day Like My Birthday!",
                             "Out Of Noob League!", "One Of The Best!",         "Best Of The Best!"}) {
        EXPECT_EQ(CountOf(achievements, name), 1) << name;
    }

    std::vector<std::string> challenges;
    for (const Challenge& c : data.challenges) {
        challenges.push_back(c.name);
    }
    ASSERT_EQ(challenges.size(), 18u);
    for (const char* name :
         {"Great Driver!", "No Need To Rush!", "Stick To The Rules!", "My Money!", "Money Maker!",
          "Each Penny Counts!", "Late To Work!", "Speeding Ticket!", "Racing Soul!", "Clean Your Way!",
          "Nobody Can Stop Me!", "Leave No One Alive!", "I Hate Traps!", "Strong Mouse!", "Trap Killer!",
          "You Better Jump!", "Not Today!", "Up And Down!"}) {
        EXPECT_EQ(CountOf(challenges, name), 1) << name;
    }

    // The audio generator writes these exact files.
    const Sounds& s = data.sounds;
    // Comparing whole lists ties each clip to its own field, so two swapped paths fail. The extra
    // parentheses are needed because the macro would otherwise take the commas inside the braces
    // as argument separators.
    EXPECT_EQ((std::vector<std::string>{s.buttonClick, s.carSwitchLane, s.carJump, s.carCrash, s.carHonk,
                                        s.carBoost, s.pickup, s.reward, s.unlocked, s.completed}),
              (std::vector<std::string>{"Audio/Sounds/ButtonClick.wav", "Audio/Sounds/CarSwitchLane.wav",
                                        "Audio/Sounds/CarJump.wav", "Audio/Sounds/CarCrash.wav",
                                        "Audio/Sounds/CarHonk.wav", "Audio/Sounds/CarBoost.wav",
                                        "Audio/Sounds/Pickup.wav", "Audio/Sounds/Reward.wav",
                                        "Audio/Sounds/Unlocked.wav", "Audio/Sounds/Completed.wav"}));
    EXPECT_EQ(data.music.gameMusic,
              (std::vector<std::string>{"Audio/Music/Game1.wav", "Audio/Music/Game2.wav",
                                        "Audio/Music/Game3.wav"}));
    EXPECT_EQ(data.music.menuMusic, "Audio/Music/Menu.wav");
    EXPECT_EQ(data.music.pauseMusic, "Audio/Music/Pause.wav");
}

using Edit = std::function<void(json&)>;

// Assigning through a JSON pointer replaces an existing value or creates a missing object member,
// which is how the unknown-field cases get their extra field. Pointer escapes apply: "/gifts/a~1b"
// creates the member "a/b" in gifts. The value is copied out of the closure on each call, so an
// edit can be used again.
Edit Set(const std::string& pointer, json value) {
    return [pointer, value = std::move(value)](json& j) { j[json::json_pointer(pointer)] = value; };
}

Edit Remove(const std::string& pointer) {
    return [=](json& j) {
        // The pointer is split into parent and last part: "/general/musicActive" erases
        // "musicActive" from the general object, and "/sprites" erases from the root. Erasing by
        // name works on objects only, so the pointer must not end in an array index.
        const json::json_pointer field(pointer);
        j[field.parent_pointer()].erase(field.back());
    };
}

// Joins two edits into one for a case that breaks only when both apply, since BrokenCase holds a
// single edit. The first runs before the second.
Edit Both(Edit first, Edit second) {
    return [first = std::move(first), second = std::move(second)](json& j) {
        first(j);
        second(j);
    };
}

// One edit and the complete message it must cause: a JSON pointer to the field, a colon and the
// reason.
struct BrokenCase {
    Edit edit;
    std::string error;
};

TEST(DataLoader, RejectsBrokenContentNamingTheField) {
    // Holds characters that a leaderboard code may not contain, so it is refused, and it is
    // distinctive enough to search for in the messages.
    const std::string secret = "s3cr3t/../admin?x=1";
    // Several cases sit just outside a limit: stars 0 and 4 around 1 to 3, timeout 24 after 23,
    // index 6 after 5. The duration limit 35791394 times 60 is 2147483640, which still fits a
    // signed 32-bit integer; one minute more would not. Achievements and challenges share one set
    // of preference keys, so a name may not repeat across the two lists. A challenge also takes
    // its name plus "Reward": an achievement called "My Money!Reward" collides with the challenge
    // "My Money!", and the message names the challenge.
    const std::vector<BrokenCase> cases{
        {[](json& j) { j = json::array(); }, "/: expected an object"},
        {Remove("/general/musicActive"), "/general/musicActive: missing"},
        {Remove("/achievements/3/scoreToReach"), "/achievements/3/scoreToReach: missing"},
        {Remove("/sprites"), "/sprites: missing"},
        {Set("/achievements/3/scoreToReach", "ten"), "/achievements/3/scoreToReach: expected an integer"},
        {Set("/gifts/rewardAmount", 2.5), "/gifts/rewardAmount: expected an integer"},
        {Set("/settings/bonusChance", 3000000000LL),
         "/settings/bonusChance: integer out of the 32-bit range"},
        {Set("/settings/bonusChance", -3000000000LL),
         "/settings/bonusChance: integer out of the 32-bit range"},
        {Set("/general/soundsActive", 1), "/general/soundsActive: expected true or false"},
        {Set("/sounds/carCrash", nullptr), "/sounds/carCrash: expected a string"},
        {Set("/general", json::array()), "/general: expected an object"},
        {Set("/achievements", json::object()), "/achievements: expected an array"},
        {Set("/achievements/7", "Watch Out!"), "/achievements/7: expected an object"},
        {Set("/sprites/achievementStars", {"a.svg", "b.svg"}),
         "/sprites/achievementStars: expected an array of 3 strings"},
        {Set("/sprites/achievementStars/1", 5), "/sprites/achievementStars/1: expected a string"},
        {Set("/gifts/rewardAmmount", 5), "/gifts/rewardAmmount: unknown field"},
        {Set("/gifts/a~1b", 5), "/gifts/a~1b: unknown field"},
        {Set("/dailyGifts/dailyRewardAmount", json::array()),
         "/dailyGifts/dailyRewardAmount: must hold at least one day's amount"},
        {Set("/dailyGifts/dailyRewardAmount/2", "x"), "/dailyGifts/dailyRewardAmount/2: expected an integer"},
        {Set("/dailyGifts/dailyRewardAmount/2", -5),
         "/dailyGifts/dailyRewardAmount/2: must be at least 0 (is -5)"},
        {Set("/dailyGifts/rewardTimeout", 24), "/dailyGifts/rewardTimeout: must be 0 to 23 hours (is 24)"},
        {Set("/music/gameMusic", json::array()),
         "/music/gameMusic: must hold at least one clip while /general/musicActive is true"},
        {Set("/sounds/pickup", ""), "/sounds/pickup: must name an asset (a clip, sounds are on)"},
        {Set("/achievements/0/stars", 4), "/achievements/0/stars: must be 1, 2 or 3 (is 4)"},
        {Set("/achievements/0/stars", 0), "/achievements/0/stars: must be 1, 2 or 3 (is 0)"},
        {Set("/achievements/2/scoreToReach", 0), "/achievements/2/scoreToReach: must be at least 1 (is 0)"},
        {Set("/challenges/5/score", 0), "/challenges/5/score: must be at least 1 (is 0)"},
        {Set("/achievements", json::array()),
         "/achievements: must hold at least one achievement while /general/achievementsActive is true"},
        {Set("/achievements/4/name", "First Ride!"),
         "/achievements/4/name: same preference key as /achievements/0/name"},
        {Set("/challenges/0/name", "Gift Time!"),
         "/challenges/0/name: same preference key as /achievements/15/name"},
        {Set("/achievements/1/name", "My Money!Reward"),
         "/challenges/3/name: its reward key (name + \"Reward\") is the key of /achievements/1/name"},
        {Set("/challenges/2/name", ""), "/challenges/2/name: must not be empty"},
        {Set("/leaderboards/webURL", "http://127.0.0.1:8765"),
         "/leaderboards/webURL: must be an http:// or https:// address ending in '/'"},
        {Set("/leaderboards/webURL", "file:///etc/"),
         "/leaderboards/webURL: must be an http:// or https:// address ending in '/'"},
        {Set("/leaderboards/privateCode", secret),
         "/leaderboards/privateCode: may only hold letters, digits, '-' and '_'"},
        {Set("/settings/productName", "com.velmora&referrer=x"),
         "/settings/productName: may only hold letters, digits, '.' and '_'"},
        {Set("/settings/facebookLink", "javascript:alert(1)"),
         "/settings/facebookLink: must be empty or start with https:// or http://"},
        {Set("/gifts/durationInMinutes", 0), "/gifts/durationInMinutes: must be 1 to 35791394 (is 0)"},
        {Set("/reminderNotifications/index", 6),
         "/reminderNotifications/index: must index /options (0 to 5) (is 6)"},
        {Both(Set("/advertisements/testMode", false), Set("/advertisements/androidBannerUnitID", "")),
         "/advertisements/androidBannerUnitID: must name an asset (an id, needed outside test mode)"},
    };
    const json authored = AuthoredJson();
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.error);
        // Each case edits its own copy, so a broken field cannot carry over into the next case.
        json j = authored;
        c.edit(j);
        Data out;
        out.settings.coinsToGetBonus = 77; // must survive a failed load
        // The comparison after the load covers the whole record, so a loader that filled some
        // fields before finding the error would fail here.
        const Data before = out;
        std::string error;
        EXPECT_FALSE(LoadData(j, out, error));
        EXPECT_EQ(error, c.error);
        // Checked for each case, though only the privateCode case puts the text in. Messages may
        // repeat a refused number, as in "(is 24)", but not this code.
        EXPECT_EQ(error.find(secret), std::string::npos) << "a code reached the message";
        EXPECT_TRUE(out == before);
    }
}

TEST(DataLoader, AcceptsContentThatSwitchedOffFeaturesDoNotNeed) {
    // The counterpart of the refused cases: an empty gameMusic list is an error while music is on
    // and accepted once musicActive is false. Edits in one case apply in order to the same
    // document, and validation sees just the final state. Turning test mode off alone must pass,
    // which shows that the refusal above comes from the emptied banner id.
    const std::vector<std::vector<Edit>> cases{
        {Set("/general/musicActive", false), Set("/music/gameMusic", json::array()),
         Set("/music/menuMusic", "")},
        {Set("/general/soundsActive", false), Set("/sounds/carHonk", "")},
        {Set("/general/achievementsActive", false), Set("/achievements", json::array())},
        {Set("/general/challengesActive", false), Set("/challenges", json::array()),
         Set("/sprites/challengeReward", "")},
        {Set("/general/leaderboardActive", false), Set("/leaderboards/privateCode", ""),
         Set("/leaderboards/scoreAmount", 0)},
        {Set("/advertisements/testMode", false)}, // the authored ids are complete
        {Set("/advertisements/bannerDelay", -1)}, // a negative delay requests one banner only
    };
    const json authored = AuthoredJson();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // These cases have no expected message to identify them, so the index is traced instead.
        SCOPED_TRACE("case " + std::to_string(i));
        json j = authored;
        for (const Edit& edit : cases[i]) {
            edit(j);
        }
        Data out;
        std::string error;
        EXPECT_TRUE(LoadData(j, out, error)) << error;
    }
}

TEST(DataLoader, FileProblemsNameTheFile) {
    // The process id keeps test processes that run at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("velmora-config-" + std::to_string(getpid()));
    fs::create_directories(folder);
    struct FileCase {
        std::string name;
        std::optional<std::string> content; // none: the file does not exist
        std::string error;                  // after "<path>: "
    };
    // A file holding just white space counts as empty. Syntax errors give a line and column
    // counted from 1: in Broken.json, column 35 is the first letter of the unquoted word, and in
    // Truncated.json, column 14 is one past the 13 characters present. For oversized numbers the
    // pointer counts nested values as single elements, so in [1, [2], {"b": 3}, 1e400] the number
    // has index 3. Keys are escaped in pointers, "~" as "~0" and "/" as "~1", so "a~/b" is
    // reported as "a~0~1b".
    const std::vector<FileCase> cases{
        {"Missing.json", std::nullopt, "/: cannot open the file"},
        {"Empty.json", "  \n", "/: is empty"},
        {"Broken.json", "{\n  \"leaderboards\": {\"privateCode\": secret}\n}\n",
         "/: not valid JSON (at line 2, column 35)"},
        {"Truncated.json", "{\"general\": {", "/: not valid JSON (at line 1, column 14)"},
        {"Bare.json", "{}", "/general: missing"},
        // Numbers beyond a double: the parser names no place, the message still does.
        {"Huge.json", "{\"settings\": {\"bonusChance\": 1e400}}",
         "/settings/bonusChance: number out of range"},
        {"HugeTop.json", "-1e999", "/: number out of range"},
        {"HugeInList.json", "{\"gifts\": {\"a\": [1, [2], {\"b\": 3}, 1e400]}}",
         "/gifts/a/3: number out of range"},
        {"HugeFirst.json", "{\"a~/b\": [1e400]}", "/a~0~1b/0: number out of range"},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = folder / c.name;
        if (c.content) {
            // The stream is a temporary, so the text is flushed and the file closed before the
            // load opens it.
            std::ofstream(file) << *c.content;
        }
        Data out;
        std::string error;
        EXPECT_FALSE(LoadDataFile(file, out, error));
        EXPECT_EQ(error, file.string() + ": " + c.error);
        // Broken.json has this word where a private code belongs. The JSON library's own parse
        // errors quote the input last read, so passing them on could leak part of such a value.
        EXPECT_EQ(error.find("secret"), std::string::npos);
    }
    std::string error;
    Data out;
    // The same path is tried twice, first while nothing exists there and then as a folder. The
    // order matters because the two states have different messages.
    EXPECT_FALSE(LoadDataFile(folder / "Sub", out, error)); // a folder is not a configuration
    EXPECT_EQ(error, (folder / "Sub").string() + ": /: cannot open the file");
    fs::create_directories(folder / "Sub");
    EXPECT_FALSE(LoadDataFile(folder / "Sub", out, error));
    EXPECT_EQ(error, (folder / "Sub").string() + ": /: not a regular file");
    // The checks in this test are EXPECT, not ASSERT, so a failed one still lets the run reach
    // this cleanup.
    fs::remove_all(folder);
}

} // namespace
} // namespace velmora::test
