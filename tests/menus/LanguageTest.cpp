// The language the game speaks: the settings' choice, else the system's; the settings row that changes
// it at once on every screen and keeps it for the next launch.
#include "tests/menus/MenusFixture.h"

#include "progression/DailyGift.h"

#include "platform/ui/Text.h"
#include "tests/platform/services/TempFolder.h"

#include <filesystem>
#include <fstream>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// The shipped resources with a second, partly translated language listed beside English.
class LanguageTest : public MenusFixture {
  protected:
    LanguageTest() {
        for (const auto& entry : fs::directory_iterator(kResources)) {
            if (entry.path().filename() != "Text") {
                fs::create_directory_symlink(entry.path(), resources.path / entry.path().filename());
            }
        }
        fs::create_directories(resources.path / "Text");
        fs::copy_file(kResources / "Text/en.json", resources.path / "Text/en.json");
        std::ofstream(resources.path / "Text/languages.json")
            << R"({"languages": [{"code": "en", "name": "English"}, {"code": "de", "name": "Deutsch"}]})";
        std::ofstream(resources.path / "Text/de.json") << R"({"menu.play": "SPIELEN", "settings.title":
            "EINSTELLUNGEN", "settings.language_label": "SPRACHE", "hud.top": "REKORD: {score}"})";
        options.resources = resources.path;
    }

    // A named player whose gift was taken today: the main menu shows at once.
    void Launch(const std::string& stored, const std::string& system) {
        prefs.SetString("Username", "Ada");
        prefs.SetString("DailyGiftPreviousTime", DailyGift::StoredTimeText(engine->services.clock->Now()));
        if (!stored.empty()) {
            prefs.SetString("Language", stored);
        }
        engine->services.systemLanguage = system;
        LoadScene();
        Run(3.0f);
    }
    std::string TextAt(const std::string& path) { return At(path).Get<platform::Text>()->text; }

    platform::test::TempFolder resources;
};

TEST_F(LanguageTest, TheStoredChoiceComesFirstThenTheSystemsLanguageThenEnglish) {
    struct Case {
        const char* stored;
        const char* system;
        const char* spoken;
    };
    const Case cases[] = {
        {"", "de_AT.UTF-8", "de"}, {"", "fr_FR.UTF-8", "en"}, {"", "C", "en"},    {"", "", "en"},
        {"en", "de_DE", "en"},     {"de", "C", "de"},         {"xx", "de", "de"}, // a stored language no
                                                                                  // longer shipped: the
                                                                                  // system's again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " / " + c.system);
        Relaunch();
        Launch(c.stored, c.system);
        EXPECT_EQ(engine->texts.Current(), c.spoken);
        EXPECT_EQ(TextAt("Canvas/Main Menu/Play/Label/Text"),
                  c.spoken == std::string("de") ? "SPIELEN" : "PLAY");
    }
}

TEST_F(LanguageTest, TheSettingsRowSpeaksTheNextLanguageAtOnceAndKeepsIt) {
    Launch("", "en_US.UTF-8");
    ASSERT_TRUE(Press("Canvas/Main Menu/Settings"));
    Run(1.0f);
    const std::string row = "Canvas/Settings/Panel/Language/Label/";
    EXPECT_EQ(TextAt(row + "Text"), "English");

    ASSERT_TRUE(Press("Canvas/Settings/Panel/Language"));
    EXPECT_EQ(prefs.GetString("Language"), "de");
    EXPECT_EQ(TextAt(row + "Text"), "Deutsch");
    EXPECT_EQ(TextAt(row + "Shadow"), "Deutsch");
    EXPECT_EQ(TextAt("Canvas/Settings/Panel/Header/Title/Text"), "EINSTELLUNGEN");
    EXPECT_EQ(TextAt("Canvas/Main Menu/Play/Label/Text"), "SPIELEN");              // behind the panel too
    EXPECT_EQ(TextAt("Canvas/Top/Highscore"), "REKORD: 0");                        // a text code filled in
    EXPECT_EQ(TextAt("Canvas/Settings/Panel/Reset/Label/Text"), "RESET PROGRESS"); // not translated yet
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "\"settings.reset\" is missing from the de table"));

    ASSERT_TRUE(Press("Canvas/Settings/Panel/Language")); // after the last, the first
    EXPECT_EQ(prefs.GetString("Language"), "en");
    EXPECT_EQ(TextAt(row + "Text"), "English");
    EXPECT_EQ(TextAt("Canvas/Settings/Panel/Header/Title/Text"), "SETTINGS");
    EXPECT_EQ(TextAt("Canvas/Top/Highscore"), "TOP: 0");

    ASSERT_TRUE(Press("Canvas/Settings/Panel/Language"));
    Relaunch(); // the next launch, on the same choice
    Launch("de", "en_US.UTF-8");
    EXPECT_EQ(TextAt("Canvas/Main Menu/Play/Label/Text"), "SPIELEN");
}

} // namespace
} // namespace velmora::test
