#pragma once

#include "platform/services/Log.h"
#include "platform/services/PreferenceStore.h"

#include <filesystem>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// How far a returned write is guaranteed to survive.
enum class StoreDurability {
    // The write survives a crash or kill of the game process (not a power loss or kernel crash).
    ProcessCrash,
    // The write is on the disk when Set returns; costs an fsync per write (milliseconds).
    PowerLoss,
};

// The preference store as an SQLite database file in WAL mode ("prefs.sqlite" in the data folder), or
// ":memory:". Every Set is one autocommitted transaction with a prepared statement.
//
// Durability: with ProcessCrash (the default) the database runs WAL with synchronous=NORMAL. A commit
// then write()s its frames into the WAL file before Set returns, so they sit in the kernel's page cache;
// a killed process loses nothing already handed to the kernel, and the next open replays the WAL. Only a
// power loss or kernel crash can roll back the last commits, and even then the file stays consistent.
// synchronous=FULL would add an fsync of the WAL to every write, which costs milliseconds and stalls a
// frame on each coin picked up.
//
// Checkpoints copy the WAL back into the database and fsync both files. They run in Checkpoint() (at
// scene loads), never inside a Set, except as a backstop when a scene runs for tens of thousands of writes.
//
// A float that is not a number reads back as 0 (SQLite keeps NaN as NULL); the game never writes one.
//
// A file that can't be opened or is damaged (not a database, corrupt pages, a foreign schema) is renamed
// to "NAME.corrupt-YYYYMMDD-HHMMSS" (with its WAL) and a fresh store is created in its place. If even
// that fails the store runs in memory for this session. Either way exactly one ERROR line says so.
class SqlitePreferenceStore : public PreferenceStore {
  public:
    SqlitePreferenceStore(const std::filesystem::path& path, Log& log,
                          StoreDurability durability = StoreDurability::ProcessCrash);
    // "prefs.sqlite" in the data folder: the store used unless --prefs names another.
    static std::filesystem::path DefaultPath();
    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    int GetInt(const std::string& key) override;
    float GetFloat(const std::string& key) override;
    std::string GetString(const std::string& key) override;

    void SetInt(const std::string& key, int value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;

    bool HasKey(const std::string& key) override;
    void DeleteAll() override;
    std::vector<PreferenceEntry> All() override;

    void Checkpoint() override;

    // True when the file could not be used at all and values live only in memory until quit.
    bool IsMemoryFallback() const { return memoryFallback; }

  private:
    struct Database;

    // Null on failure, with the reason, and whether the file itself is damaged (then it is moved aside).
    std::unique_ptr<Database> Open(const std::string& path, std::string& error, bool& damaged) const;
    // Looks `key` up; true when it exists with `type`. The row stays current on `select` until reset.
    bool Find(const std::string& key, int type);
    // A set: binds key and type; the caller binds the value (parameter 3) and calls FinishWrite.
    sqlite3_stmt* BeginWrite(const std::string& key, int type);
    void FinishWrite();
    void CheckWrite(int code, const char* what);

    Log& log;
    StoreDurability durability;
    std::unique_ptr<Database> database;
    bool memoryFallback = false;
    bool writeFailing = false;
};

} // namespace platform
