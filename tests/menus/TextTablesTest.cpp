// The language tables against the game: every text id the scenes, the code and the configuration show is
// in every listed table, every entry is shown somewhere, translations keep their placeholders, and every
// text fits its box at 1280 x 720 with the game's own fonts in every listed language.
#include "tests/menus/MenusFixture.h"

#include "config/DataLoader.h"
#include "config/TextIds.h"
#include "progression/DailyGift.h"

#include "platform/sdl/SceneRenderer.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Rect.h"
#include "platform/ui/ScreenView.h"
#include "platform/ui/Text.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;
using Ids = std::set<std::string>;

// The root of the source tree, two levels above the fixtures folder. UsedIds expects the game's
// code in its "src" folder, so moving the fixtures means changing this line.
const fs::path kSources = kFixtures.parent_path().parent_path();

// A file that cannot be opened gives an empty string and no error; callers notice only through
// what they do with the text.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Parsing throws on empty or malformed text, so a missing file ends the running test as a failure
// instead of passing as an empty table.
nlohmann::json ReadJson(const fs::path& file) {
    return nlohmann::json::parse(ReadText(file));
}

// Each code is also a file name: "en" stands for Text/en.json. The order is that of
// languages.json.
std::vector<std::string> ListedCodes() {
    std::vector<std::string> codes;
    const nlohmann::json list = ReadJson(kResources / "Text/languages.json");
    for (const auto& language : list["languages"]) {
        codes.push_back(language["code"].get<std::string>());
    }
    return codes;
}

// The ids that a scene or template names in its text fields.
void DataIds(const nlohmann::json& j, Ids& out) {
    // Walks the whole tree, since widgets nest to any depth. Values that are neither object nor
    // array end the recursion.
    if (j.is_object()) {
        for (const auto& [key, value] : j.items()) {
            // Only string values count as ids. Another kind of value under one of these keys is
            // searched like any other part of the tree.
            if ((key == "textId" || key == "touchTextId" || key == "placeholderId") && value.is_string()) {
                out.insert(value.get<std::string>());
            } else {
                DataIds(value, out);
            }
        }
    } else if (j.is_array()) {
        for (const auto& value : j) {
            DataIds(value, out);
        }
    }
}

// Every id shown: named by the resources, written in the game's code (a literal that starts as some
// table id starts, "menu."), and made from the configuration's and the vehicles' names.
Ids UsedIds(const Ids& prefixes) {
    Ids used;
    for (const auto& entry : fs::recursive_directory_iterator(kResources)) {
        // The language tables are what the ids are checked against, so they must not count as a
        // place that shows a text. Only files directly in a folder named Text are left out.
        if (entry.path().extension() == ".json" && entry.path().parent_path().filename() != "Text") {
            DataIds(ReadJson(entry.path()), used);
        }
    }
    // Matches a whole quoted literal of lower-case parts joined by dots: "menu.coins_missing.one"
    // gives "menu" and ".coins_missing.one". A literal that ends in a dot does not match, so an id
    // joined together at run time is not found by this scan and has to be added from the data
    // below.
    const std::regex literal(R"re("([a-z_]+)((\.[a-z0-9_]+)+)")re");
    for (const auto& entry : fs::recursive_directory_iterator(kSources / "src")) {
        // The match iterators point into this string, so it must stay alive for the whole inner
        // loop.
        const std::string code = ReadText(entry.path());
        for (auto it = std::sregex_iterator(code.begin(), code.end(), literal); it != std::sregex_iterator();
             ++it) {
            // File names and other dotted literals fit the pattern too; they are dropped unless
            // their first part begins some English id.
            if (prefixes.contains((*it)[1].str())) {
                used.insert((*it)[1].str() + (*it)[2].str());
            }
        }
    }
    Data config;
    std::string error;
    // A non-fatal check, because gtest's ASSERT macros return nothing and cannot stand in a
    // function that returns a value.
    EXPECT_TRUE(LoadDataFile(kResources / "Data/Data.json", config, error)) << error;
    for (const Achievement& a : config.achievements) {
        // These ids are made from the configured name, so renaming an achievement in Data.json
        // calls for new entries in every table.
        used.insert({TextIds::AchievementTitle(a.name), TextIds::AchievementDescription(a.name)});
    }
    for (const Challenge& c : config.challenges) {
        used.insert({TextIds::ChallengeTitle(c.name), TextIds::ChallengeDescription(c.name)});
    }
    // Each entry of this folder must be a JSON file with a string "name"; anything else throws and
    // fails the test.
    for (const auto& entry : fs::directory_iterator(kResources / "Game/Prefab/Player")) {
        used.insert(TextIds::Vehicle(ReadJson(entry.path())["name"].get<std::string>()));
    }
    return used;
}

// Returns a set, so a translation may reorder or repeat placeholders: "{page} / {pages}" equals
// "{pages}: {page}". Only lower-case letters and underscores make a name.
std::set<std::string> Placeholders(const std::string& text) {
    std::set<std::string> names;
    const std::regex placeholder(R"(\{([a-z_]+)\})");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder); it != std::sregex_iterator();
         ++it) {
        names.insert((*it)[1].str());
    }
    return names;
}

// Compares two sets in both directions for each language: ids used but not in the table, then
// table entries not used. Adding a text therefore means adding it to every listed table and
// showing it somewhere.
TEST(TextTables, EveryIdShownIsInEveryListedTableAndEveryEntryIsShown) {
    const nlohmann::json english = ReadJson(kResources / "Text/en.json");
    Ids prefixes;
    for (const auto& [id, text] : english.items()) {
        // "menu.play" gives "menu"; an id without a dot gives itself whole, as substr takes a
        // length of npos to the end. An id of a new group written only in code is recognised once
        // the English table has an entry of that group.
        prefixes.insert(id.substr(0, id.find('.')));
    }
    const Ids used = UsedIds(prefixes);
    ASSERT_GT(used.size(), 100u); // the scan found the game's texts at all
    // Without this check an empty language list would skip the loop and the test would pass.
    ASSERT_FALSE(ListedCodes().empty());
    for (const std::string& code : ListedCodes()) {
        SCOPED_TRACE(code);
        const nlohmann::json table = ReadJson(kResources / ("Text/" + code + ".json"));
        Ids missing;
        for (const std::string& id : used) {
            if (!table.contains(id)) {
                missing.insert(id);
            }
        }
        // Comparing with an empty set prints all the missing ids in one failure, not just the
        // first.
        EXPECT_EQ(missing, Ids{}) << "ids shown by the game but missing from the table";
        Ids unused;
        for (const auto& [id, text] : table.items()) {
            if (!used.contains(id)) {
                unused.insert(id);
            }
            // Fatal, because reading a non-string as a string below would throw. It ends the test,
            // so later languages are not checked in that run.
            ASSERT_TRUE(text.is_string()) << id;
            // An entry that English lacks has no placeholders to compare with.
            if (english.contains(id)) {
                EXPECT_EQ(Placeholders(text.get<std::string>()), Placeholders(english[id].get<std::string>()))
                    << id << ": a translation keeps the English placeholders";
            }
        }
        EXPECT_EQ(unused, Ids{}) << "entries that nothing shows";
    }
}

// Words written straight into a scene or template would show in English whatever the language: the
// player's screens name text ids instead. Only the game's name, the languages' own names and key caps of
// up to three letters ("A", "abc") are written.
void LiteralWords(const nlohmann::json& j, const std::string& where, std::vector<std::string>& out) {
    // Static, so the pattern is compiled once and not again at every step of the recursion.
    static const std::regex letters("[A-Za-z]");
    if (j.is_object()) {
        for (const auto& [key, value] : j.items()) {
            // The length is in bytes and applies to the whole string: "abc" passes, "Play" is
            // reported, and "1280" passes because it has no letter. The two exempt names must
            // match exactly.
            if ((key == "text" || key == "placeholder" || key == "touchText") && value.is_string() &&
                std::regex_search(value.get<std::string>(), letters) && value.get<std::string>().size() > 3 &&
                value != "VELMORA" && value != "English") {
                // Only the file's name is carried along, so the fault tells the file and the words
                // but not the node.
                out.push_back(where + ": " + value.get<std::string>());
            } else {
                LiteralWords(value, where, out);
            }
        }
    } else if (j.is_array()) {
        for (const auto& value : j) {
            LiteralWords(value, where, out);
        }
    }
}

TEST(TextTables, ThePlayersScreensWriteNoWordsOfTheirOwn) {
    std::vector<fs::path> files{kResources / "Scenes/Velmora.json", kResources / "Scenes/Tutorial.json"};
    // Takes the files directly in this folder, so a new one is covered by itself, while a new file
    // in Scenes must be added to the list above.
    for (const auto& entry : fs::directory_iterator(kResources / "Game/Scene")) {
        files.push_back(entry.path());
    }
    std::vector<std::string> literal;
    for (const fs::path& file : files) {
        LiteralWords(ReadJson(file), file.filename().string(), literal);
    }
    EXPECT_EQ(literal, std::vector<std::string>{});
}

// The texts that code shows in a widget of the scene, each with wide values for its placeholders.
struct Shown {
    // The node's path from below the scene's root, as the fixture's Find takes it.
    std::string path;
    // Alternatives for the same widget; each is measured alone.
    std::vector<std::string> ids;
    // Shared by all the ids of the entry.
    platform::TextArgs args;
};

std::vector<Shown> CodeShown() {
    const std::vector<std::string> video{"video.skipped", "video.none"};
    // Each value is as wide as the widget should have to hold, so both plural forms are measured
    // with 9999. Entries with no ids here get theirs from the configuration and the vehicles
    // below.
    std::vector<Shown> shown{
        {"Canvas/Main Menu/Missing",
         {"menu.coins_missing.one", "menu.coins_missing.other"},
         {{"count", "9999"}}},
        {"Canvas/Start Menu/Panel/Hint", {"start.name_missing"}, {}},
        {"Canvas/Social/Panel/Body", {"social.open_failed"}, {}},
        {"Canvas/Gift/Panel/Notice", video, {}},
        {"Canvas/End/Bonus/Panel/Body", video, {}},
        {"Canvas/Daily Gift/Panel/Hint", video, {}},
        {"Canvas/Game/Continue/Panel/Hint", video, {}},
        {"Canvas/Daily Gift/Panel/Day", {"daily_gift.day"}, {{"day", "30"}}},
        {"Canvas/Reward/Window/Background/Reward", {"reward.got"}, {{"amount", "2000"}}},
        {"Canvas/Achievements/Window/Page", {"list.page"}, {{"page", "10"}, {"pages", "10"}}},
        {"Canvas/End/Card/Best/Text", {"end.best", "end.reach"}, {{"score", "99999"}}},
        {"Canvas/End/Card/Coins/Row/Text", {"end.got"}, {{"coins", "9999"}}},
        {"Canvas/End/Bonus/Panel/Offer/Text", {"end.bonus.offer"}, {{"coins", "999"}, {"doubled", "1998"}}},
        {"Canvas/Top/Highscore", {"hud.top", "hud.reach"}, {{"score", "99999"}}},
        {"Canvas/Leaderboards/Panel/Loading", {"leaderboard.unavailable"}, {}},
        {"Canvas/Main Menu/Vehicle Name/Text", {}, {}},
        {"Canvas/Achievements/Detail/Window/Name", {}, {}},
        {"Canvas/Achievements/Detail/Window/Description", {}, {}},
        {"Canvas/Achievement Unlocked/Description", {}, {}},
        {"Canvas/Achievement Unlocked/Run Banner/Description", {}, {}},
        {"Canvas/Challenges/Detail/Window/Name", {}, {}},
        {"Canvas/Challenges/Detail/Window/Description", {}, {}},
        {"Canvas/Challenge Completed/Window/Background/Name", {}, {}},
        {"Canvas/Challenge Completed/Window/Background/Description", {}, {}},
    };
    Data config;
    std::string error;
    EXPECT_TRUE(LoadDataFile(kResources / "Data/Data.json", config, error)) << error;
    // A path that matches no entry adds nothing and says nothing. The entry meant to be filled
    // then stays empty, which the test's check for empty ids reports.
    auto add = [&shown](const std::string& path, const std::string& id) {
        for (Shown& s : shown) {
            if (s.path == path) {
                s.ids.push_back(id);
            }
        }
    };
    for (const Achievement& a : config.achievements) {
        add("Canvas/Achievements/Detail/Window/Name", TextIds::AchievementTitle(a.name));
        add("Canvas/Achievements/Detail/Window/Description", TextIds::AchievementDescription(a.name));
        // Both unlocked widgets are measured with the achievement's title, although their nodes
        // are named Description.
        add("Canvas/Achievement Unlocked/Description", TextIds::AchievementTitle(a.name));
        add("Canvas/Achievement Unlocked/Run Banner/Description", TextIds::AchievementTitle(a.name));
    }
    for (const Challenge& c : config.challenges) {
        // The two panels use the same node names, so each challenge's texts are measured in both
        // boxes.
        for (const char* panel :
             {"Canvas/Challenges/Detail/Window/", "Canvas/Challenge Completed/Window/Background/"}) {
            add(std::string(panel) + "Name", TextIds::ChallengeTitle(c.name));
            add(std::string(panel) + "Description", TextIds::ChallengeDescription(c.name));
        }
    }
    for (const auto& entry : fs::directory_iterator(kResources / "Game/Prefab/Player")) {
        add("Canvas/Main Menu/Vehicle Name/Text",
            TextIds::Vehicle(ReadJson(entry.path())["name"].get<std::string>()));
    }
    return shown;
}

// Lays texts out with a software renderer that draws to a surface in memory, so no window is
// needed. CheckTree walks a loaded scene and asks Overflow about each text; the test also calls
// Overflow directly for texts that code sets.
class TextFit : public MenusFixture {
  protected:
    void SetUp() override {
        MenusFixture::SetUp();
        // SDL_ttf must be running before any font is opened.
        ASSERT_EQ(TTF_Init(), 0);
        surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        // This covers the surface too: SDL makes no software renderer from a null surface.
        ASSERT_NE(renderer, nullptr);
        scene = std::make_unique<platform::SceneRenderer>(renderer, log);
    }
    void TearDown() override {
        // The order matters: the scene renderer uses the SDL renderer, which draws on the surface,
        // and fonts must be closed before SDL_ttf shuts down.
        scene.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        TTF_Quit();
        MenusFixture::TearDown();
    }

    // Why the text overflows its box at 1280 x 720, or "" when it fits (a text without a box has none).
    std::string Overflow(const platform::Node& node, const platform::Text& text) {
        const auto* rect = node.Get<platform::Rect>();
        // Having no box or no words counts as fitting.
        if (rect == nullptr || text.text.empty()) {
            return "";
        }
        // Pixels per scene unit at this screen size; box sizes are multiplied by it to compare
        // with the laid-out block.
        const float k = platform::ScreenView(1280, 720).Scale();
        platform::TextRenderer::Request request;
        const platform::TextRenderer::Block* block = scene->LayOut(text, rect, k, request);
        // Counted as a fault, so that a text which could not be measured does not pass as fitting.
        if (block == nullptr) {
            return "not drawn";
        }
        // A little slack: glyphs' side bearings may reach a pixel or two past a box, unseen.
        const float width = rect->width * k * 1.015f + 2.0f;
        // A box 40 px high allows 40 * 1.015 + 2 = 42.6 px, so a block of 42 px passes and one of
        // 43 is too tall.
        const float height = rect->height * k * 1.015f + 2.0f;
        const bool wide = static_cast<float>(block->width) > width;
        // Height counts only for wrapped text, which grows downwards as its words grow longer;
        // other text is judged by its width alone.
        const bool tall = text.wrap && static_cast<float>(block->height) > height;
        if (!wide && !tall) {
            return "";
        }
        // The box is given without the slack and cut to whole pixels, so the block exceeds these
        // numbers by more than the slack.
        return "\"" + text.text + "\" is " + std::to_string(block->width) + "x" +
               std::to_string(block->height) + " px at " + std::to_string(request.pixelSize) +
               " px, its box " + std::to_string(static_cast<int>(rect->width * k)) + "x" +
               std::to_string(static_cast<int>(rect->height * k));
    }

    // Every text of the tree that comes from the tables, at its place.
    void CheckTree(const platform::Node& node, const std::string& path, std::vector<std::string>& faults) {
        if (const auto* text = node.Get<platform::Text>(); text != nullptr && !text->textId.empty()) {
            if (std::string why = Overflow(node, *text); !why.empty()) {
                faults.push_back(path + " (" + text->textId + "): " + why);
            }
        }
        if (const auto* field = node.Get<platform::InputField>();
            field != nullptr && !field->placeholderId.empty()) {
            // A field without a placeholder widget of its own is measured in its text widget; a
            // field with neither is skipped.
            const platform::Node* shows = field->placeholderNode != nullptr
                                              ? &field->placeholderNode->GetNode()
                                          : field->textNode != nullptr ? &field->textNode->GetNode()
                                                                       : nullptr;
            if (shows != nullptr) {
                // Works on a copy, so the scene keeps its own text while the placeholder is
                // measured with the widget's settings.
                platform::Text probe = *shows->Get<platform::Text>();
                probe.SetText(engine->texts.Get(field->placeholderId));
                if (std::string why = Overflow(*shows, probe); !why.empty()) {
                    faults.push_back(path + " (" + field->placeholderId + "): " + why);
                }
            }
        }
        // Does not ask whether a node is active, so panels that start hidden are measured as well.
        for (size_t i = 0; i < node.ChildCount(); ++i) {
            const platform::Node& child = *node.Child(i);
            // The root's own name is left out, which gives paths such as "Canvas/Main
            // Menu/Missing", the same form as in CodeShown.
            CheckTree(child, path.empty() ? child.name : path + "/" + child.name, faults);
        }
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<platform::SceneRenderer> scene;
};

TEST_F(TextFit, EveryTextFitsItsBoxAt720pInEveryListedLanguage) {
    for (const std::string& code : ListedCodes()) {
        SCOPED_TRACE(code);
        // Gathers the faults of both scenes and of the texts set by code, so one failure lists
        // every overflow of the language.
        std::vector<std::string> faults;
        for (const char* sceneName : {"Velmora", "Tutorial"}) {
            Relaunch();
            prefs.SetString("Username", "Ada");
            prefs.SetString("DailyGiftPreviousTime",
                            DailyGift::StoredTimeText(engine->services.clock->Now()));
            // Written after the relaunch and before the scene loads; the check below confirms that
            // the engine took it.
            prefs.SetString("Language", code);
            LoadScene(sceneName);
            // If another language were in use, the measurements would say nothing about this one.
            ASSERT_EQ(engine->texts.Current(), code);
            CheckTree(engine->Root(), "", faults);
        }
        // The main scene again, for what code shows in its widgets.
        Relaunch();
        prefs.SetString("Username", "Ada");
        prefs.SetString("Language", code);
        LoadScene();
        for (const Shown& shown : CodeShown()) {
            platform::Node* node = Find(shown.path);
            ASSERT_NE(node, nullptr) << shown.path;
            // An entry that got no ids would otherwise pass without measuring anything.
            ASSERT_FALSE(shown.ids.empty()) << shown.path;
            platform::Text probe = *node->Get<platform::Text>();
            for (const std::string& id : shown.ids) {
                // The one probe is reused; each id replaces the text of the id before it, with the
                // entry's wide values filled in.
                probe.SetTextId(id, shown.args);
                if (std::string why = Overflow(*node, probe); !why.empty()) {
                    faults.push_back(shown.path + " (" + id + "): " + why);
                }
            }
        }
        EXPECT_EQ(faults, std::vector<std::string>{});
    }
    EXPECT_FALSE(ListedCodes().empty());
}

} // namespace
} // namespace velmora::test
