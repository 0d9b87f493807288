// The language tables: lookups with their English and id fallbacks, placeholders, bad files, the locale a
// system names, and texts of a scene that follow a change of language at once.
#include "platform/ui/TextTable.h"
#include "platform/scene/Instantiate.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "tests/platform/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::test {
namespace {

// The list offers three languages, while the French table is left out of it. Portuguese is listed
// without a table of its own, which is enough for matching a locale or reading the list.
class TextTableTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The raw string needs its delimiter j: the name "Português (Brasil)" ends in a bracket
        // and a quote, which would close a plain raw string in the middle of the list.
        Write("Text/languages.json", R"j({"languages": [{"code": "en", "name": "English"},
            {"code": "de", "name": "Deutsch"}, {"code": "pt-BR", "name": "Português (Brasil)"}]})j");
        Write("Text/en.json", R"({"menu.play": "PLAY", "menu.day": "DAY {day}", "menu.only": "ENGLISH ONLY",
            "menu.pair": "{a} of {b}"})");
        Write("Text/de.json",
              R"({"menu.play": "SPIELEN", "menu.day": "TAG {day}", "menu.pair": "{b}: {a}"})");
        Write("Text/fr.json", R"({"menu.play": "JOUER"})"); // a table whose language is not listed yet
    }
    TextTable& Texts() { return engine->texts; }
};

TEST_F(TextTableTest, TheChosenTableFallsBackToEnglishAndThenToTheIdLoggingEachIdOnce) {
    EXPECT_EQ(Texts().Current(), "en");
    EXPECT_EQ(Texts().Get("menu.play"), "PLAY");
    EXPECT_EQ(Texts().SetLanguage("de"), "de");
    struct Case {
        const char* id;
        TextArgs args;
        const char* shown;
    };
    const Case cases[] = {
        {"menu.play", {}, "SPIELEN"},
        {"menu.day", {{"day", "3"}}, "TAG 3"},
        {"menu.pair", {{"a", "1"}, {"b", "2"}}, "2: 1"}, // a translation may reorder the placeholders
        {"menu.only", {}, "ENGLISH ONLY"},               // missing from German: the English text
        {"menu.nowhere", {}, "menu.nowhere"},            // missing from English too: the id
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(Texts().Get(c.id, c.args), c.shown);
        EXPECT_EQ(Texts().Get(c.id, c.args), c.shown);
    }
    // Ten lookups give two lines: one for menu.only and one for menu.nowhere, which fails in both
    // tables and still counts once.
    EXPECT_EQ(log.Count(LogLevel::Error),
              2u); // one line for each missing id, however often it is asked
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"menu.only\" is missing from the de table"));
    EXPECT_TRUE(Texts().Has("menu.only"));
    EXPECT_FALSE(Texts().Has("menu.nowhere"));
}

TEST_F(TextTableTest, OnlyListedLanguagesCanBeChosen) {
    // SetLanguage returns the code in force afterwards. fr has a table on disk but is not in the
    // list, so English stays, as it does for an empty code.
    EXPECT_EQ(Texts().SetLanguage("fr"), "en");
    EXPECT_EQ(Texts().Get("menu.play"), "PLAY");
    EXPECT_EQ(Texts().SetLanguage(""), "en");
    ASSERT_EQ(Texts().Languages().size(), 3u);
    EXPECT_EQ(Texts().Languages()[2].name, "Português (Brasil)");
}

TEST_F(TextTableTest, ABadTableOrListShowsEnglishAndLogsWhy) {
    struct Case {
        const char* file;
        const char* json;
        const char* logged;
    };
    // The first three rows break the German table: cut off, an array in place of an object, a
    // number for a text. The last breaks the list, so de cannot be chosen though its table is
    // good.
    const Case cases[] = {
        {"Text/de.json", R"({"menu.play": )", "de.json"},
        {"Text/de.json", R"(["SPIELEN"])", "expected an object of text ids and texts"},
        {"Text/de.json", R"({"menu.play": 7})", "\"menu.play\" is not a string"},
        {"Text/languages.json", R"({"languages": "de"})", "only English is offered"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        Write(c.file, c.json);
        // A new engine over the same folder shares the fixture's log. The lines are cleared once
        // it is built, so the expected error has to come from choosing the language or from the
        // lookup.
        Engine fresh(Engine::Options{.resources = dir}, log);
        log.lines.clear();
        fresh.texts.SetLanguage("de");
        EXPECT_EQ(fresh.texts.Get("menu.play"), "PLAY");
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.logged));
        SetUp(); // the good files again
    }
}

TEST_F(TextTableTest, ALocaleFindsTheShippedLanguageOfItsLanguageOrEnglish) {
    // Case and the choice of _ or - make no difference, and an encoding or an @ part does not get
    // in the way. A region that is not listed falls to the same language: de-AT gives de, pt_PT
    // gives pt-BR.
    const std::pair<const char*, const char*> cases[] = {
        {"de_DE.UTF-8", "de"}, {"de-AT", "de"},    {"DE", "de"},    {"pt_BR", "pt-BR"},
        {"pt-br", "pt-BR"},    {"pt_PT", "pt-BR"}, {"pt", "pt-BR"}, {"de_CH@euro", "de"},
        {"C", "en"},           {"POSIX", "en"},    {"", "en"},      {"fr_FR.UTF-8", "en"}, // fr: not listed
        {"xx", "en"},          {"en_GB", "en"},
    };
    for (const auto& [locale, code] : cases) {
        EXPECT_EQ(Texts().Match(locale), code) << locale;
    }
}

TEST(TextFill, PlaceholdersAreFilledByNameAndOtherBracesStay) {
    const TextArgs args{{"n", "5"}, {"who", "Ada"}};
    // A brace pair is replaced when its name is among the arguments; an unknown name or an
    // unclosed brace stays as written. Doubled braces are no escape: in {{n}} the inner pair
    // becomes 5 and the outer braces remain.
    const std::pair<const char*, const char*> cases[] = {
        {"{n} COINS", "5 COINS"},
        {"{who}: {n}/{n}", "Ada: 5/5"},
        {"{other} {n}", "{other} 5"},
        {"{n", "{n"},
        {"}{n}{", "}5{"},
        {"no placeholder", "no placeholder"},
        {"{{n}}", "{5}"},
    };
    for (const auto& [pattern, filled] : cases) {
        EXPECT_EQ(TextTable::Fill(pattern, args), filled) << pattern;
    }
}

TEST_F(TextTableTest, TextsOfTheSceneAndOfLaterCopiesFollowALanguageChangeAtOnce) {
    Write("Scenes/Menu.json", R"({"nodes": [
        {"name": "Play", "components": [{"type": "Text", "textId": "menu.play"}]},
        {"name": "Hidden", "active": false, "components": [{"type": "Text", "textId": "menu.play"}]},
        {"name": "Day", "components": [{"type": "Text", "textId": "menu.day", "textArgs": {"day": "1"}}]},
        {"name": "Name", "components": [{"type": "Text", "text": "Ada"}]},
        {"name": "Field", "components": [{"type": "Text"},
            {"type": "InputField", "placeholderId": "menu.play", "textNode": "@Field:Text"}]}]})");
    Write("Game/Row.json", R"({"name": "Row", "components": [{"type": "Text", "textId": "menu.play"}]})");
    engine->LoadSceneNow("Menu");
    Ticks(1);
    Node& root = engine->Root();
    auto text = [&root](const char* path) { return root.Find(path)->Get<Text>()->text; };
    EXPECT_EQ(text("Play"), "PLAY");
    EXPECT_EQ(text("Hidden"), "PLAY"); // resolved as the file is read, active or not
    EXPECT_EQ(text("Day"), "DAY 1");
    EXPECT_EQ(text("Field"), "PLAY");
    // The template is loaded before the change of language, so its text was resolved in English;
    // the copy made from it further down must still come out in German.
    Node& row = engine->resources.Template("Game/Row"); // read in English

    // The arguments are kept with the id: day is 4 from here on, so the change of language gives
    // TAG 4 and not the 1 of the scene file.
    root.Find("Day")->Get<Text>()->SetTextId("menu.day", {{"day", "4"}});
    ApplyLanguage(*engine, "de");
    // No tick runs between ApplyLanguage and these checks, so the texts have to change inside the
    // call, the inactive node's too.
    EXPECT_EQ(text("Play"), "SPIELEN");
    EXPECT_EQ(text("Hidden"), "SPIELEN");
    EXPECT_EQ(text("Day"), "TAG 4");
    EXPECT_EQ(text("Name"), "Ada"); // no id: a name stays as it is
    EXPECT_EQ(text("Field"), "SPIELEN");
    EXPECT_EQ(Instantiate(row, root).Get<Text>()->text, "SPIELEN");

    root.Find("Play")->Get<Text>()->SetText("7"); // a text set in code forgets its id
    ApplyLanguage(*engine, "en");
    EXPECT_EQ(text("Play"), "7");
    EXPECT_EQ(text("Day"), "DAY 4");
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

} // namespace
} // namespace platform::test
