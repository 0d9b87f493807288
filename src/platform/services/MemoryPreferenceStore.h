/*
 * Keeps preferences in an in-memory map where a key holds a single int, float or string. Setters
 * replace value and type together, and getters go through one private template that checks the
 * type.
 */
#pragma once

#include "platform/services/PreferenceStore.h"

#include <map>
#include <variant>

namespace platform {

// A preference store that lives only as long as the object: for tests and tools.
class MemoryPreferenceStore : public PreferenceStore {
  public:
    int GetInt(const std::string& key) override;
    float GetFloat(const std::string& key) override;
    std::string GetString(const std::string& key) override;

    void SetInt(const std::string& key, int value) override { values[key] = value; }
    void SetFloat(const std::string& key, float value) override { values[key] = value; }
    void SetString(const std::string& key, const std::string& value) override { values[key] = value; }
    void SetAll(const PreferenceValues& entries) override;

    // True for a key of any type, even where a getter of another type would return its default.
    bool HasKey(const std::string& key) override { return values.contains(key); }
    void DeleteAll() override { values.clear(); }
    std::vector<PreferenceEntry> All() override;

  private:
    template <typename T> T Get(const std::string& key) const;

    // Ordered, since All relies on it for sorting. The variant's active alternative is the only
    // record of a value's type.
    std::map<std::string, std::variant<int, float, std::string>> values;
};

} // namespace platform
