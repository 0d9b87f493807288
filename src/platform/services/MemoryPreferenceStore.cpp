/*
 * Reads, batch-writes and lists typed values held in one map of variants. The three typed getters
 * share one lookup, which gives a default when the key or the type does not match, while the
 * listing turns each value into text.
 */
#include "platform/services/MemoryPreferenceStore.h"

namespace platform {

// After SetInt("a", 3), Get<float>("a") finds the key, but get_if returns null, so the result is
// 0.0f: nothing is converted. The template can live here because its callers do.
template <typename T> T MemoryPreferenceStore::Get(const std::string& key) const {
    const auto found = values.find(key);
    if (found == values.end()) {
        return T{};
    }
    const T* value = std::get_if<T>(&found->second);
    return value != nullptr ? *value : T{};
}

int MemoryPreferenceStore::GetInt(const std::string& key) {
    return Get<int>(key);
}

float MemoryPreferenceStore::GetFloat(const std::string& key) {
    return Get<float>(key);
}

std::string MemoryPreferenceStore::GetString(const std::string& key) {
    return Get<std::string>(key);
}

void MemoryPreferenceStore::SetAll(const PreferenceValues& entries) {
    for (const auto& [key, value] : entries) {
        values.insert_or_assign(key, value);
    }
}

std::vector<PreferenceEntry> MemoryPreferenceStore::All() {
    std::vector<PreferenceEntry> entries;
    // The map iterates in key order, which gives the sorted listing without a sort.
    for (const auto& [key, value] : values) {
        if (const int* number = std::get_if<int>(&value)) {
            entries.push_back({key, PreferenceType::Int, std::to_string(*number)});
        } else if (const float* real = std::get_if<float>(&value)) {
            entries.push_back({key, PreferenceType::Float, FloatText(*real)});
        } else {
            entries.push_back({key, PreferenceType::String, std::get<std::string>(value)});
        }
    }
    return entries;
}

} // namespace platform
