#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class Resources;
class Log;

// Values of a text's placeholders: {"count", "12"} fills "{count} COINS".
using TextArgs = std::vector<std::pair<std::string, std::string>>;

// A text id with the values of its placeholders, for code that picks a text and leaves showing it to others.
struct TextRef {
    std::string id;
    TextArgs args = {};
};

// One shipped language: its code ("pt-BR") and its name in itself ("Português (Brasil)").
struct Language {
    std::string code;
    std::string name;
};

// The player-facing texts of every shipped language, keyed by stable ids ("menu.play"). The shipped
// languages are listed in "Text/languages.json"; each has its table in "Text/<code>.json", a flat object
// of id to text. English is the source: an id missing from the chosen table shows the English text, and
// one missing from English too shows the id itself; each such id is logged once. Bad or missing files
// never stop the game: English (or the ids) is shown and one line says why.
class TextTable {
  public:
    static constexpr const char* kSource = "en";

    TextTable(Resources& resources, Log& log) : resources(resources), log(log) {}

    // The listed languages, English first; read once, on first use.
    const std::vector<Language>& Languages();
    bool IsListed(std::string_view code);
    // Chooses the language; an unlisted code chooses English. Returns the code chosen.
    const std::string& SetLanguage(std::string_view code);
    const std::string& Current() const { return current; }
    // Bumped at every change of language, so a text can tell it was resolved for an earlier one.
    unsigned Generation() const { return generation; }

    // The text of an id in the chosen language, its placeholders filled.
    std::string Get(std::string_view id, const TextArgs& args = {});
    // Whether the chosen language's table (or else English) has the id.
    bool Has(std::string_view id);
    // Replaces each "{name}" whose name is in `args` by its value; other braces stay as written.
    static std::string Fill(std::string_view pattern, const TextArgs& args);

    // The shipped language a locale asks for: "de_DE.UTF-8" and "de-AT" give "de", "pt_BR" and any other
    // Portuguese give "pt-BR", "C", "POSIX", empty or an unlisted language give English.
    std::string Match(std::string_view locale);

  private:
    using Table = std::map<std::string, std::string, std::less<>>;
    const Table& Load(const std::string& code);

    Resources& resources;
    Log& log;
    bool listed = false;
    std::vector<Language> languages;
    std::map<std::string, Table> tables;
    std::set<std::string, std::less<>> reported; // ids already logged as missing
    std::string current = kSource;
    unsigned generation = 0;
};

// The system's locale on a desktop: the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty.
std::string SystemLocale();

} // namespace platform
