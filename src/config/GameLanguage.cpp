/*
 * Settles which language the texts use and lets the player step through the shipped ones. The
 * saved code holds the lasting choice and the engine's text table the language in use: Apply
 * carries the first into the second, while Next updates both. Without a current engine, nothing is
 * stored or switched.
 */
#include "config/GameLanguage.h"

#include "config/DisplayLog.h"
#include "config/SavedData.h"

#include "platform/engine/Engine.h"
#include "platform/ui/Text.h"

namespace velmora {

namespace {
platform::Engine* Current() {
    return platform::Engine::Current();
}
} // namespace

std::string GameLanguage::Chosen() {
    platform::Engine* engine = Current();
    if (engine == nullptr) {
        return platform::TextTable::kSource;
    }
    const std::string stored = SavedData::GetString(SavedData::kLanguage);
    // A stored code counts only while it is listed; otherwise the system's language decides.
    if (!stored.empty() && engine->texts.IsListed(stored)) {
        return stored;
    }
    return engine->texts.Match(engine->services.systemLanguage);
}

void GameLanguage::Apply() {
    if (platform::Engine* engine = Current()) {
        platform::ApplyLanguage(*engine, Chosen());
    }
}

void GameLanguage::Next() {
    platform::Engine* engine = Current();
    if (engine == nullptr) {
        return;
    }
    const auto& languages = engine->texts.Languages();
    size_t at = 0;
    while (at < languages.size() && languages[at].code != engine->texts.Current()) {
        ++at;
    }
    // The remainder wraps the step: with three languages, index 2 gives (2 + 1) % 3 = 0, the
    // first.
    const std::string& next = languages[(at + 1) % languages.size()].code;
    SavedData::SetString(SavedData::kLanguage, next);
    DisplayLog("<b>(Settings)</b> Language: " + next);
    platform::ApplyLanguage(*engine, next);
}

std::string GameLanguage::Name() {
    platform::Engine* engine = Current();
    if (engine == nullptr) {
        return "English";
    }
    for (const platform::Language& language : engine->texts.Languages()) {
        if (language.code == engine->texts.Current()) {
            return language.name;
        }
    }
    return engine->texts.Current();
}

} // namespace velmora
