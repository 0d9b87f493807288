/*
 * Passes typed reads and writes on to the current engine's preference store. No pointer is kept
 * between calls: Store looks it up each time, so a change of engine or store takes effect at the
 * next call. Getters turn a missing store into a default value, and setters then do nothing.
 */
#include "config/SavedData.h"

#include "platform/engine/Engine.h"
#include "platform/services/PreferenceStore.h"

namespace velmora {

namespace {
platform::PreferenceStore* Store() {
    platform::Engine* engine = platform::Engine::Current();
    // Null covers both no engine and an engine without a store, so callers need one check.
    return engine != nullptr ? engine->services.prefs : nullptr;
}
} // namespace

int SavedData::GetInt(const std::string& key) {
    platform::PreferenceStore* store = Store();
    return store != nullptr ? store->GetInt(key) : 0;
}

float SavedData::GetFloat(const std::string& key) {
    platform::PreferenceStore* store = Store();
    return store != nullptr ? store->GetFloat(key) : 0.0f;
}

std::string SavedData::GetString(const std::string& key) {
    platform::PreferenceStore* store = Store();
    return store != nullptr ? store->GetString(key) : std::string();
}

void SavedData::SetInt(const std::string& key, int value) {
    if (platform::PreferenceStore* store = Store()) {
        store->SetInt(key, value);
    }
}

void SavedData::SetFloat(const std::string& key, float value) {
    if (platform::PreferenceStore* store = Store()) {
        store->SetFloat(key, value);
    }
}

void SavedData::SetString(const std::string& key, const std::string& value) {
    if (platform::PreferenceStore* store = Store()) {
        store->SetString(key, value);
    }
}

void SavedData::SetAll(const platform::PreferenceValues& values) {
    // The values go over in one call; separate Set calls would lose the all-or-none write.
    if (platform::PreferenceStore* store = Store()) {
        store->SetAll(values);
    }
}

bool SavedData::IsStored(const std::string& key) {
    platform::PreferenceStore* store = Store();
    // True without a store, where KeepsProgress is false: no write is waiting for a retry.
    return store == nullptr || store->IsStored(key);
}

bool SavedData::KeepsProgress() {
    platform::PreferenceStore* store = Store();
    return store != nullptr && store->KeepsProgress();
}

void SavedData::DeleteAll() {
    if (platform::PreferenceStore* store = Store()) {
        store->DeleteAll();
    }
}

} // namespace velmora
