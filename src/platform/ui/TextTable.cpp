#include "platform/ui/TextTable.h"

#include "platform/scene/Resources.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/Log.h"

#include <cctype>
#include <cstdlib>

namespace platform {

namespace {
constexpr const char* kList = "Text/languages";

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

bool SameCode(std::string_view a, std::string_view b) {
    return Lower(a) == Lower(b);
}
} // namespace

const std::vector<Language>& TextTable::Languages() {
    if (listed) {
        return languages;
    }
    listed = true;
    try {
        const nlohmann::json& list = resources.Json(kList);
        const nlohmann::json* entries =
            list.is_object() && list.contains("languages") ? &list["languages"] : nullptr;
        if (entries == nullptr || !entries->is_array()) {
            throw DataError(resources.FileOf(kList).string(), "/languages", "expected a list of languages");
        }
        for (const nlohmann::json& entry : *entries) {
            if (!entry.is_object() || !entry.contains("code") || !entry["code"].is_string() ||
                !entry.contains("name") || !entry["name"].is_string()) {
                log.Error("Text: an entry of " + std::string(kList) +
                          " lacks its code or name; it is left out.");
                continue;
            }
            Language language{entry["code"].get<std::string>(), entry["name"].get<std::string>()};
            if (!IsListed(language.code)) {
                languages.push_back(std::move(language));
            }
        }
    } catch (const DataError& e) {
        log.Error("Text: " + e.file + ": " + e.message + "; only English is offered.");
    }
    if (!IsListed(kSource)) {
        languages.insert(languages.begin(), {kSource, "English"});
    }
    return languages;
}

bool TextTable::IsListed(std::string_view code) {
    for (const Language& language : Languages()) {
        if (language.code == code) {
            return true;
        }
    }
    return false;
}

const std::string& TextTable::SetLanguage(std::string_view code) {
    Languages();
    std::string chosen = IsListed(code) ? std::string(code) : std::string(kSource);
    if (chosen != current) { // texts resolved for the language spoken already stay as they are
        current = std::move(chosen);
        ++generation;
    }
    Load(current);
    return current;
}

const TextTable::Table& TextTable::Load(const std::string& code) {
    auto found = tables.find(code);
    if (found != tables.end()) {
        return found->second;
    }
    Table& table = tables[code];
    const std::string path = "Text/" + code;
    try {
        const nlohmann::json& j = resources.Json(path);
        if (!j.is_object()) {
            throw DataError(resources.FileOf(path).string(), "", "expected an object of text ids and texts");
        }
        for (const auto& [id, text] : j.items()) {
            if (text.is_string()) {
                table.emplace(id, text.get<std::string>());
            } else {
                log.Error("Text: " + path + ".json: \"" + id + "\" is not a string; it is left out.");
            }
        }
    } catch (const DataError& e) {
        log.Error("Text: " + e.file + ": " + e.message +
                  (code == kSource ? "; the text ids are shown." : "; its texts are shown in English."));
    }
    return table;
}

bool TextTable::Has(std::string_view id) {
    return Load(current).contains(id) || Load(kSource).contains(id);
}

std::string TextTable::Get(std::string_view id, const TextArgs& args) {
    const Table& chosen = Load(current);
    if (auto it = chosen.find(id); it != chosen.end()) {
        return Fill(it->second, args);
    }
    const Table& source = Load(kSource);
    auto it = source.find(id);
    if (!reported.contains(id)) {
        reported.emplace(id);
        log.Error("Text: \"" + std::string(id) + "\" is missing from the " + current + " table; " +
                  (it != source.end() ? "the English text is shown." : "its id is shown."));
    }
    return Fill(it != source.end() ? std::string_view(it->second) : id, args);
}

std::string TextTable::Fill(std::string_view pattern, const TextArgs& args) {
    if (args.empty()) {
        return std::string(pattern);
    }
    std::string out;
    out.reserve(pattern.size());
    size_t i = 0;
    while (i < pattern.size()) {
        const size_t open = pattern.find('{', i);
        const size_t close = open == std::string_view::npos ? open : pattern.find('}', open);
        if (close == std::string_view::npos) {
            break;
        }
        out.append(pattern.substr(i, open - i));
        const std::string_view name = pattern.substr(open + 1, close - open - 1);
        const std::string* value = nullptr;
        for (const auto& [key, v] : args) {
            if (key == name) {
                value = &v;
                break;
            }
        }
        if (value != nullptr) {
            out += *value;
            i = close + 1;
        } else {
            out += '{'; // not a placeholder of this text: kept as written
            i = open + 1;
        }
    }
    out.append(pattern.substr(i));
    return out;
}

std::string TextTable::Match(std::string_view locale) {
    Languages();
    std::string_view tag = locale.substr(0, locale.find_first_of(".@"));
    std::string code(tag);
    for (char& c : code) {
        c = c == '_' ? '-' : c;
    }
    const std::string language = Lower(code.substr(0, code.find('-')));
    if (language.empty() || language == "c" || language == "posix") {
        return kSource;
    }
    for (const Language& l : languages) { // the exact language and region
        if (SameCode(l.code, code)) {
            return l.code;
        }
    }
    for (const Language& l : languages) { // the language alone
        if (SameCode(l.code, language)) {
            return l.code;
        }
    }
    for (const Language& l : languages) { // the language in another region ("pt" finds "pt-BR")
        if (SameCode(l.code.substr(0, l.code.find('-')), language)) {
            return l.code;
        }
    }
    return kSource;
}

std::string SystemLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return "";
}

} // namespace platform
