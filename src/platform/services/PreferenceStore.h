#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

enum class PreferenceType { Int, Float, String };

// "int", "float" or "string".
std::string_view PreferenceTypeName(PreferenceType type);

// Keys and the values a SetAll writes together.
using PreferenceValues = std::vector<std::pair<std::string, std::variant<int, float, std::string>>>;

struct PreferenceEntry {
    std::string key;
    PreferenceType type;
    std::string valueText; // decimal int, shortest float text that reads back exactly, or the string
};

// The player's persistent int, float and string values by key.
// - An absent key reads 0, 0.0f or "".
// - A key holds one value of one type; reading it as another type gives that type's default.
// - A set creates or overwrites (and may change the key's type); once it returns the value survives a crash
//   or kill of the process.
// Main thread only.
class PreferenceStore {
  public:
    virtual ~PreferenceStore() = default;

    virtual int GetInt(const std::string& key) = 0;
    virtual float GetFloat(const std::string& key) = 0;
    virtual std::string GetString(const std::string& key) = 0;

    virtual void SetInt(const std::string& key, int value) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    // Sets every key of `values` (in order: a later repeat wins) as one write: a crash or kill stores
    // all of them or none, and once it returns all survive.
    virtual void SetAll(const PreferenceValues& values) = 0;

    virtual bool HasKey(const std::string& key) = 0;
    virtual void DeleteAll() = 0;
    // Every entry, sorted by key.
    virtual std::vector<PreferenceEntry> All() = 0;

    // Housekeeping that must stay off the per-write path (the SQLite store folds its write-ahead log back
    // into the database here). The engine calls it at scene loads.
    virtual void Checkpoint() {}

    // A store whose writes can fail keeps what it could not store and retries it at every write; Flush
    // retries once more (the engine calls it at quit, after the quit hooks).
    virtual void Flush() {}
    // False while the value last set for `key` is only in memory because the store could not write it.
    virtual bool IsStored(const std::string& /*key*/) { return true; }
    // False when nothing set this session will outlast it: the store's file can only be read, or could
    // not be used at all and the store runs from memory.
    virtual bool KeepsProgress() const { return true; }

  protected:
    static std::string FloatText(float value);
};

} // namespace platform
