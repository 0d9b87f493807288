#pragma once

#include "platform/services/Log.h"
#include "platform/services/PreferenceStore.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <variant>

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
// ":memory:". Every Set is one autocommitted transaction with a prepared statement, every SetAll one
// explicit transaction.
//
// Durability: with ProcessCrash (the default) the database runs WAL with synchronous=NORMAL. A commit
// then write()s its frames into the WAL file before Set returns, so they sit in the kernel's page cache;
// a killed process loses nothing already handed to the kernel, and the next open replays the WAL. Only a
// power loss or kernel crash can roll back the last commits, and even then the file stays consistent.
// synchronous=FULL would add an fsync of the WAL to every write, which costs milliseconds and stalls a
// frame on each coin picked up.
//
// Checkpoints copy the WAL back into the database and fsync both files. They run on a thread of their own
// with its own connection (see Checkpointer in the .cpp): Checkpoint() (called at scene loads) and every
// few hundred writes only ask for one, so neither a write nor a scene load waits on those fsyncs. A
// checkpoint never changes what a kill can lose: every commit is already in the WAL before Set returns.
// A backstop checkpoint inside a Set remains for a WAL that has grown past 64 MiB all the same.
//
// Failing writes (a full disk, a read-only file, another instance holding the lock): the value is kept
// in memory, reads return it, and every later write first retries everything kept, in one transaction;
// Flush() retries once more at quit. One ERROR line says when writing starts to fail and one INFO line
// when the kept values are stored; at quit an ERROR line names what could not be stored at all.
//
// Stored values this game never writes read as the type's default: an integer outside the 32-bit range
// (another tool's 64-bit value, or 1e300 as a real) reads 0 from GetInt, as a value of another type does,
// and so does a real beyond the float range from GetFloat. A float that is not a number reads back as 0
// (SQLite keeps NaN as NULL); the game never writes one.
//
// Opening: only a file that SQLite finds corrupt or not a database at all is renamed to
// "NAME.corrupt-YYYYMMDD-HHMMSS" (with its WAL) and a fresh store created in its place. A store that can
// be read but not written (a read-only mount, an immutable file, a full disk at start) is opened
// read-only: its values read as stored, every write is kept in memory as a failing write is, and each
// scene load (Checkpoint) tries the file for writing again. A file that cannot be used at all (no
// permission, a folder at the path, tables of another program and not ours) is left untouched and the
// store runs in memory for this session. In each case exactly one ERROR line says so.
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
    // One transaction; on failure all of `values` are kept in memory together and retried with the rest.
    void SetAll(const PreferenceValues& values) override;

    bool HasKey(const std::string& key) override;
    void DeleteAll() override;
    std::vector<PreferenceEntry> All() override;

    void Checkpoint() override;
    void Flush() override;
    bool IsStored(const std::string& key) override;
    // False also while writes fail (a full disk): nothing may be saved before the session ends.
    bool KeepsProgress() const override { return !memoryFallback && !readOnly && !writeFailing; }

    // True when the file could not be used at all and values live only in memory until quit.
    bool IsMemoryFallback() const { return memoryFallback; }
    // True while the file can only be read: writes live in memory until it can be written again.
    bool IsReadOnly() const { return readOnly; }

  private:
    struct Database;
    class Checkpointer;
    using Value = std::variant<int, float, std::string>;

    // How Open reaches the file: for writing (created when missing), or only to read it, through SQLite's
    // read-only mode or, where even that needs to write beside the file, as a file that never changes.
    enum class Access { ReadWrite, ReadOnly, Immutable };
    // Why Open failed: the file is damaged (it is moved aside), it belongs to another program (it is
    // left alone), or anything else (it may still be read).
    enum class Failure { None, Damaged, Foreign, Other };
    // Null on failure, with the reason.
    std::unique_ptr<Database> Open(const std::string& path, std::string& error, Failure& failure,
                                   Access access = Access::ReadWrite) const;
    // The file opened only to read it, when it holds our table; null otherwise.
    std::unique_ptr<Database> OpenToRead(std::string& error) const;
    // In read-only mode: the file opened for writing again when it can be, and what was kept stored.
    void TryWritingAgain();
    // Looks `key` up; true when it exists with `type`. The row stays current on `select` until reset.
    bool Find(const std::string& key, int type);
    // The value kept in memory for `key`, or null when the file has the current one.
    const Value* Unsaved(const std::string& key) const;
    void Set(const std::string& key, Value value);
    // One row written with the prepared statement; the SQLite result code.
    int WriteRow(const std::string& key, const Value& value);
    // Steps and resets a statement without bindings; the SQLite result code.
    static int Step(sqlite3_stmt* statement);
    // BEGIN, `writeRows` (the result of its last step), COMMIT; rolled back unless all give SQLITE_DONE.
    int Transaction(const std::function<int()>& writeRows);
    // Stores everything kept in memory in one transaction; false (and the values still kept) on failure.
    bool StoreUnsaved();
    void WriteFailed(int code, const std::string& what);
    void StartCheckpointer();
    void AfterWrite();

    Log& log;
    StoreDurability durability;
    std::string path;
    std::unique_ptr<Database> database;
    std::unique_ptr<Checkpointer> checkpointer;
    bool memoryFallback = false;
    bool readOnly = false;
    bool writeFailing = false; // logged already: one ERROR line per run of failures
    std::map<std::string, Value> unsaved;
    bool deleteAllUnsaved = false; // a DeleteAll that did not reach the file: it applies before `unsaved`
    int writesSinceCheckpoint = 0;
    bool closing = false;
};

} // namespace platform
