#include "platform/services/SqlitePreferenceStore.h"

#include "platform/services/internal/DataFolder.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <ctime>
#include <functional>
#include <mutex>
#include <sqlite3.h>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

namespace platform {

namespace {

// Type tags stored next to each value.
constexpr int intType = 0;
constexpr int floatType = 1;
constexpr int stringType = 2;

// A backstop only: checkpoints run on their own thread. 16384 pages of 4 KiB is a 64 MiB WAL, reached
// only if those never get to fold the WAL back.
constexpr int backstopCheckpointPages = 16384;
// Besides scene loads, a background checkpoint after this many writes keeps the WAL to a few MiB.
constexpr int writesPerCheckpoint = 500;
// After a checkpoint the WAL is cut back to this size when it is reused.
constexpr const char* walSizeLimitPragma = "PRAGMA journal_size_limit = 1048576";
// Another instance of the game holding a write lock; a set waits at most this long.
constexpr int busyTimeoutMs = 250;

struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Damage that warrants moving the file aside. Anything else (no permission, a folder, busy, a full disk,
// tables of another program) leaves the file alone: it may hold the player's progress.
bool IsDamage(int code) {
    return (code & 0xff) == SQLITE_NOTADB || (code & 0xff) == SQLITE_CORRUPT;
}

// Stored values the game never writes read as the default (see the header).
int IntColumn(sqlite3_stmt* statement, int column) {
    if (sqlite3_column_type(statement, column) != SQLITE_INTEGER) {
        return 0;
    }
    const sqlite3_int64 value = sqlite3_column_int64(statement, column);
    return value < INT_MIN || value > INT_MAX ? 0 : static_cast<int>(value);
}

float FloatColumn(sqlite3_stmt* statement, int column) {
    const int type = sqlite3_column_type(statement, column);
    if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) {
        return 0.0f;
    }
    // Stored as the double of the float, which converts back exactly.
    const double value = sqlite3_column_double(statement, column);
    return std::isfinite(value) && std::fabs(value) > FLT_MAX ? 0.0f : static_cast<float>(value);
}

std::string TimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Renames the store file (and its WAL, which belongs to it) aside; returns the new name or "" on failure.
std::string MoveAside(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        return "";
    }
    const std::string stamp = path + ".corrupt-" + TimeStamp();
    std::string aside = stamp;
    for (int counter = 2; std::filesystem::exists(aside, error); ++counter) {
        aside = stamp + "-" + std::to_string(counter);
    }
    std::filesystem::rename(path, aside, error);
    if (error) {
        return "";
    }
    std::filesystem::rename(path + "-wal", aside + "-wal", error);
    std::filesystem::rename(path + "-journal", aside + "-journal", error);
    // The shared-memory index is rebuilt from the WAL; a stale one must not meet the fresh file.
    std::filesystem::remove(path + "-shm", error);
    return aside;
}

// `path` as an SQLite file URI with `query`: every byte but the plainest percent-escaped.
std::string FileUri(const std::string& path, const char* query) {
    std::string uri = "file:";
    for (const unsigned char c : path) {
        if (std::isalnum(c) != 0 || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            constexpr const char* digits = "0123456789ABCDEF";
            uri += {'%', digits[c >> 4], digits[c & 15]};
        }
    }
    return uri + "?" + query;
}

} // namespace

struct SqlitePreferenceStore::Database {
    ~Database() {
        // Statements first: sqlite3_close refuses a connection with live statements.
        select.reset();
        write.reset();
        has.reset();
        deleteAll.reset();
        all.reset();
        begin.reset();
        commit.reset();
        rollback.reset();
        sqlite3_close(connection);
    }

    sqlite3* connection = nullptr;
    Statement select, write, has, deleteAll, all, begin, commit, rollback;
};

// Runs passive checkpoints on its own thread. The thread opens, uses and closes its own connection to the
// file; nothing else touches that connection, and the store's connection stays on the main thread. The
// two threads share only the fields under `mutex`. A passive checkpoint never blocks the main
// connection's writes (nor does a write wait for it), and it never makes a committed write less durable.
class SqlitePreferenceStore::Checkpointer {
  public:
    Checkpointer(std::string path, bool syncFull)
        : thread([this, path = std::move(path), syncFull] { Run(path, syncFull); }) {}
    ~Checkpointer() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_one();
        thread.join(); // at most the checkpoint in progress
    }
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;

    void Request() {
        {
            std::lock_guard lock(mutex);
            requested = true;
        }
        wake.notify_one();
    }
    // The error of a failed checkpoint since the last call, or "".
    std::string TakeError() {
        std::lock_guard lock(mutex);
        return std::exchange(error, {});
    }

  private:
    void Run(const std::string& path, bool syncFull) {
        sqlite3* connection = nullptr;
        const int opened =
            sqlite3_open_v2(path.c_str(), &connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        const std::string setup = std::string("PRAGMA synchronous = ") + (syncFull ? "FULL" : "NORMAL") +
                                  "; PRAGMA wal_autocheckpoint = 0; PRAGMA schema_version";
        if (opened == SQLITE_OK) {
            sqlite3_exec(connection, setup.c_str(), nullptr, nullptr, nullptr); // also opens the WAL
        }
        std::unique_lock lock(mutex);
        while (true) {
            wake.wait(lock, [this] { return requested || stopping; });
            if (stopping) {
                break;
            }
            requested = false;
            lock.unlock();
            const int result = opened == SQLITE_OK
                                   ? sqlite3_wal_checkpoint_v2(connection, nullptr, SQLITE_CHECKPOINT_PASSIVE,
                                                               nullptr, nullptr)
                                   : opened;
            const std::string failure =
                result == SQLITE_OK || result == SQLITE_BUSY
                    ? ""
                    : (connection != nullptr ? sqlite3_errmsg(connection) : sqlite3_errstr(result));
            lock.lock();
            if (!failure.empty()) {
                error = failure;
            }
        }
        lock.unlock();
        sqlite3_close(connection);
    }

    std::mutex mutex;
    std::condition_variable wake;
    bool requested = false;
    bool stopping = false;
    std::string error;
    std::thread thread; // last: starts once the fields above exist
};

SqlitePreferenceStore::SqlitePreferenceStore(const std::filesystem::path& path, Log& log,
                                             StoreDurability durability)
    : log(log), durability(durability), path(path.string()) {
    const std::string& name = this->path;
    std::string error;
    Failure failure = Failure::None;
    database = Open(name, error, failure);
    if (database && name != ":memory:" && sqlite3_db_readonly(database->connection, "main") == 1) {
        // SQLite opened a file it may not write (an immutable one, say) for reading only.
        error = "attempt to write a readonly database";
        readOnly = true;
    } else if (database) {
        if (name != ":memory:") {
            StartCheckpointer();
        }
        return;
    }
    std::error_code ignored;
    if (!database && failure == Failure::Other && name != ":memory:" &&
        std::filesystem::is_regular_file(name, ignored)) {
        std::string readError;
        database = OpenToRead(readError);
        readOnly = database != nullptr;
    }
    if (readOnly) {
        writeFailing = true; // said here once: every write fails until the file can be written again
        log.Error("Preference store " + name + " cannot be written (" + error +
                  "): opened it read-only; progress of this session is kept in memory and will not be saved");
        return;
    }
    std::string outcome;
    const std::string aside = failure == Failure::Damaged ? MoveAside(name) : "";
    std::string retryError;
    if (!aside.empty()) {
        database = Open(name, retryError, failure);
    }
    if (database) {
        outcome = "kept it as " + aside + " and started a fresh store";
        StartCheckpointer();
    } else {
        database = Open(":memory:", retryError, failure);
        memoryFallback = true;
        outcome = aside.empty() ? "" : "kept it as " + aside + ", ";
        outcome += aside.empty() ? "left the file as it is; " : "";
        outcome += "running from memory, progress of this session will not be saved";
    }
    log.Error("Preference store " + name + " could not be opened (" + error + "): " + outcome);
}

std::unique_ptr<SqlitePreferenceStore::Database> SqlitePreferenceStore::OpenToRead(std::string& error) const {
    for (const Access access : {Access::ReadOnly, Access::Immutable}) {
        Failure failure = Failure::None;
        if (auto database = Open(path, error, failure, access)) {
            return database;
        }
        if (failure == Failure::Foreign) {
            return nullptr;
        }
    }
    return nullptr;
}

void SqlitePreferenceStore::TryWritingAgain() {
    std::string error;
    Failure failure = Failure::None;
    auto writable = Open(path, error, failure);
    if (!writable || sqlite3_db_readonly(writable->connection, "main") == 1) {
        return;
    }
    database = std::move(writable);
    readOnly = false;
    StartCheckpointer();
    log.Info("Preference store " + path + " can be written again");
    StoreUnsaved();
}

SqlitePreferenceStore::~SqlitePreferenceStore() {
    checkpointer.reset();
    closing = true; // the log may be gone by now: a last, silent try in case nobody flushed
    StoreUnsaved();
}

std::filesystem::path SqlitePreferenceStore::DefaultPath() {
    return DataFolder() / "prefs.sqlite";
}

std::unique_ptr<SqlitePreferenceStore::Database> SqlitePreferenceStore::Open(const std::string& path,
                                                                             std::string& error,
                                                                             Failure& failure,
                                                                             Access access) const {
    auto database = std::make_unique<Database>();
    if (path != ":memory:" && access == Access::ReadWrite) {
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    }
    failure = Failure::None;
    const auto fail = [&](int code) {
        failure = IsDamage(code) ? Failure::Damaged : Failure::Other;
        error = database->connection != nullptr ? sqlite3_errmsg(database->connection) : sqlite3_errstr(code);
        return nullptr;
    };
    const int opened =
        access == Access::ReadWrite
            ? sqlite3_open_v2(path.c_str(), &database->connection,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr)
            : sqlite3_open_v2(FileUri(path, access == Access::ReadOnly ? "mode=ro" : "immutable=1").c_str(),
                              &database->connection,
                              SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    if (opened != SQLITE_OK) {
        return fail(opened);
    }
    sqlite3_extended_result_codes(database->connection, 1);
    sqlite3_busy_timeout(database->connection, busyTimeoutMs);

    // A damaged page is found now rather than by some later read in the middle of a run. The store is a
    // few pages, so the check takes well under a millisecond.
    Statement check;
    sqlite3_stmt* raw = nullptr;
    if (const int result = sqlite3_prepare_v2(database->connection, "PRAGMA quick_check", -1, &raw, nullptr);
        result != SQLITE_OK) {
        return fail(result);
    }
    check.reset(raw);
    const int stepped = sqlite3_step(check.get());
    if (stepped != SQLITE_ROW) {
        return fail(stepped);
    }
    const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
    if (verdict == nullptr || std::string(verdict) != "ok") {
        failure = Failure::Damaged;
        error = "integrity check: " + std::string(verdict != nullptr ? verdict : "no answer");
        return nullptr;
    }
    check.reset();

    // A database of another program (tables, none of them ours) is not the place for the player's values.
    if (const int result = sqlite3_prepare_v2(database->connection,
                                              "SELECT count(*), count(*) FILTER (WHERE name = 'preferences') "
                                              "FROM sqlite_master WHERE type = 'table'",
                                              -1, &raw, nullptr);
        result != SQLITE_OK) {
        return fail(result);
    }
    check.reset(raw);
    if (const int result = sqlite3_step(check.get()); result != SQLITE_ROW) {
        return fail(result);
    }
    const int tables = sqlite3_column_int(check.get(), 0);
    const bool ours = sqlite3_column_int(check.get(), 1) > 0;
    check.reset();
    if (!ours && (tables > 0 || access != Access::ReadWrite)) {
        failure = tables > 0 ? Failure::Foreign : Failure::Other;
        error = tables > 0 ? "it holds tables of another program and not the preferences table"
                           : "it holds no preferences table";
        return nullptr;
    }

    // Still nothing written to a file that was there: a damaged one is moved aside exactly as found.
    if (const int result =
            access != Access::ReadWrite
                ? SQLITE_OK
                : sqlite3_exec(database->connection,
                               "CREATE TABLE IF NOT EXISTS preferences ("
                               "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID",
                               nullptr, nullptr, nullptr);
        result != SQLITE_OK) {
        return fail(result);
    }
    const auto prepare = [&](Statement& statement, const char* sql) {
        sqlite3_stmt* prepared = nullptr;
        const int result =
            sqlite3_prepare_v3(database->connection, sql, -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr);
        statement.reset(prepared);
        return result;
    };
    const std::pair<Statement*, const char*> statements[] = {
        {&database->select, "SELECT type, value FROM preferences WHERE key = ?1"},
        {&database->write, "INSERT INTO preferences (key, type, value) VALUES (?1, ?2, ?3) "
                           "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value"},
        {&database->has, "SELECT 1 FROM preferences WHERE key = ?1"},
        {&database->deleteAll, "DELETE FROM preferences"},
        {&database->all, "SELECT key, type, value FROM preferences ORDER BY key"},
    };
    for (const auto& [statement, sql] : statements) {
        if (const int result = prepare(*statement, sql); result != SQLITE_OK) {
            return fail(result);
        }
    }

    const std::string synchronous = durability == StoreDurability::PowerLoss ? "FULL" : "NORMAL";
    const std::string setup =
        "PRAGMA journal_mode = WAL; PRAGMA synchronous = " + synchronous + "; " + walSizeLimitPragma;
    if (const int result = access != Access::ReadWrite
                               ? SQLITE_OK
                               : sqlite3_exec(database->connection, setup.c_str(), nullptr, nullptr, nullptr);
        result != SQLITE_OK) {
        fail(result);
        failure = Failure::Other; // the file passed its checks; this filesystem just won't do it
        return nullptr;
    }
    sqlite3_wal_autocheckpoint(database->connection, backstopCheckpointPages);
    for (const char* sql : {"BEGIN IMMEDIATE", "COMMIT", "ROLLBACK"}) {
        Statement* statement = sql[0] == 'B'   ? &database->begin
                               : sql[0] == 'C' ? &database->commit
                                               : &database->rollback;
        if (const int result = prepare(*statement, sql); result != SQLITE_OK) {
            return fail(result);
        }
    }
    return database;
}

bool SqlitePreferenceStore::Find(const std::string& key, int type) {
    sqlite3_stmt* select = database->select.get();
    sqlite3_reset(select);
    sqlite3_bind_text(select, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    return sqlite3_step(select) == SQLITE_ROW && sqlite3_column_int(select, 0) == type;
}

const SqlitePreferenceStore::Value* SqlitePreferenceStore::Unsaved(const std::string& key) const {
    if (unsaved.empty()) {
        return nullptr;
    }
    const auto found = unsaved.find(key);
    return found != unsaved.end() ? &found->second : nullptr;
}

int SqlitePreferenceStore::GetInt(const std::string& key) {
    if (const Value* kept = Unsaved(key)) {
        const int* value = std::get_if<int>(kept);
        return value != nullptr ? *value : 0;
    }
    const int value = !deleteAllUnsaved && Find(key, intType) ? IntColumn(database->select.get(), 1) : 0;
    sqlite3_reset(database->select.get());
    return value;
}

float SqlitePreferenceStore::GetFloat(const std::string& key) {
    if (const Value* kept = Unsaved(key)) {
        const float* value = std::get_if<float>(kept);
        return value != nullptr ? *value : 0.0f;
    }
    const float value =
        !deleteAllUnsaved && Find(key, floatType) ? FloatColumn(database->select.get(), 1) : 0.0f;
    sqlite3_reset(database->select.get());
    return value;
}

std::string SqlitePreferenceStore::GetString(const std::string& key) {
    if (const Value* kept = Unsaved(key)) {
        const std::string* value = std::get_if<std::string>(kept);
        return value != nullptr ? *value : std::string();
    }
    std::string value;
    if (!deleteAllUnsaved && Find(key, stringType)) {
        sqlite3_stmt* select = database->select.get();
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
        value.assign(text != nullptr ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(select, 1)));
    }
    sqlite3_reset(database->select.get());
    return value;
}

int SqlitePreferenceStore::WriteRow(const std::string& key, const Value& value) {
    sqlite3_stmt* write = database->write.get();
    sqlite3_reset(write);
    sqlite3_bind_text(write, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const int* number = std::get_if<int>(&value)) {
        sqlite3_bind_int(write, 2, intType);
        sqlite3_bind_int(write, 3, *number);
    } else if (const float* real = std::get_if<float>(&value)) {
        sqlite3_bind_int(write, 2, floatType);
        sqlite3_bind_double(write, 3, *real);
    } else {
        const std::string& text = std::get<std::string>(value);
        sqlite3_bind_int(write, 2, stringType);
        sqlite3_bind_text(write, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    const int result = sqlite3_step(write);
    sqlite3_reset(write);
    sqlite3_clear_bindings(write); // the bound texts belong to the caller
    return result;
}

void SqlitePreferenceStore::Set(const std::string& key, Value value) {
    if (unsaved.empty() && !deleteAllUnsaved) {
        // The usual case: one autocommitted row.
        if (const int result = WriteRow(key, value); result != SQLITE_DONE) {
            unsaved.emplace(key, std::move(value));
            WriteFailed(result, "save " + key);
            return;
        }
        AfterWrite();
        return;
    }
    unsaved.insert_or_assign(key, std::move(value));
    StoreUnsaved();
}

void SqlitePreferenceStore::SetInt(const std::string& key, int value) {
    Set(key, value);
}

void SqlitePreferenceStore::SetFloat(const std::string& key, float value) {
    Set(key, value);
}

void SqlitePreferenceStore::SetString(const std::string& key, const std::string& value) {
    Set(key, value);
}

void SqlitePreferenceStore::SetAll(const PreferenceValues& values) {
    if (values.empty()) {
        return;
    }
    if (!unsaved.empty() || deleteAllUnsaved) {
        // Kept values go first and all of them are retried in one transaction: the batch joins them whole.
        for (const auto& [key, value] : values) {
            unsaved.insert_or_assign(key, value);
        }
        StoreUnsaved();
        return;
    }
    const int result = Transaction([&] {
        int written = SQLITE_DONE;
        for (auto entry = values.begin(); written == SQLITE_DONE && entry != values.end(); ++entry) {
            written = WriteRow(entry->first, entry->second);
        }
        return written;
    });
    if (result != SQLITE_DONE) {
        std::string keys;
        for (const auto& [key, value] : values) {
            unsaved.insert_or_assign(key, value);
            keys += (keys.empty() ? "" : ", ") + key;
        }
        WriteFailed(result, "save " + keys);
        return;
    }
    AfterWrite();
}

int SqlitePreferenceStore::Step(sqlite3_stmt* statement) {
    const int result = sqlite3_step(statement);
    sqlite3_reset(statement);
    return result;
}

int SqlitePreferenceStore::Transaction(const std::function<int()>& writeRows) {
    int result = Step(database->begin.get());
    if (result == SQLITE_DONE) {
        result = writeRows();
    }
    if (result == SQLITE_DONE) {
        result = Step(database->commit.get());
    }
    if (result != SQLITE_DONE && !sqlite3_get_autocommit(database->connection)) {
        Step(database->rollback.get());
    }
    return result;
}

bool SqlitePreferenceStore::StoreUnsaved() {
    if (unsaved.empty() && !deleteAllUnsaved) {
        return true;
    }
    const int result = Transaction([this] {
        int written = deleteAllUnsaved ? Step(database->deleteAll.get()) : SQLITE_DONE;
        for (auto entry = unsaved.begin(); written == SQLITE_DONE && entry != unsaved.end(); ++entry) {
            written = WriteRow(entry->first, entry->second);
        }
        return written;
    });
    if (result != SQLITE_DONE) {
        WriteFailed(result, "save " + std::to_string(unsaved.size()) + " values kept in memory");
        return false;
    }
    const size_t stored = unsaved.size() + (deleteAllUnsaved ? 1 : 0);
    unsaved.clear();
    deleteAllUnsaved = false;
    writeFailing = false;
    if (!closing) {
        log.Info("Preference store saved the " + std::to_string(stored) + " changes it had kept in memory");
    }
    AfterWrite();
    return true;
}

bool SqlitePreferenceStore::HasKey(const std::string& key) {
    if (Unsaved(key) != nullptr) {
        return true;
    }
    if (deleteAllUnsaved) {
        return false;
    }
    sqlite3_stmt* has = database->has.get();
    sqlite3_reset(has);
    sqlite3_bind_text(has, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    const bool found = sqlite3_step(has) == SQLITE_ROW;
    sqlite3_reset(has);
    return found;
}

bool SqlitePreferenceStore::IsStored(const std::string& key) {
    return Unsaved(key) == nullptr && !deleteAllUnsaved;
}

void SqlitePreferenceStore::DeleteAll() {
    const bool keptAny = !unsaved.empty() || deleteAllUnsaved;
    unsaved.clear();
    deleteAllUnsaved = true;
    if (keptAny) {
        StoreUnsaved();
        return;
    }
    sqlite3_stmt* deleteAll = database->deleteAll.get();
    const int result = sqlite3_step(deleteAll);
    sqlite3_reset(deleteAll);
    if (result != SQLITE_DONE) {
        WriteFailed(result, "delete all values");
        return;
    }
    deleteAllUnsaved = false;
    AfterWrite();
}

std::vector<PreferenceEntry> SqlitePreferenceStore::All() {
    std::vector<PreferenceEntry> entries;
    sqlite3_stmt* all = database->all.get();
    sqlite3_reset(all);
    while (!deleteAllUnsaved && sqlite3_step(all) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(all, 0));
        PreferenceEntry entry{
            std::string(key != nullptr ? key : "", static_cast<std::size_t>(sqlite3_column_bytes(all, 0))),
            PreferenceType::Int, ""};
        if (Unsaved(entry.key) != nullptr) {
            continue; // listed below with the value kept in memory
        }
        switch (sqlite3_column_int(all, 1)) {
        case intType:
            entry.valueText = std::to_string(IntColumn(all, 2));
            break;
        case floatType:
            entry.type = PreferenceType::Float;
            entry.valueText = FloatText(FloatColumn(all, 2));
            break;
        case stringType: {
            entry.type = PreferenceType::String;
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(all, 2));
            entry.valueText.assign(text != nullptr ? text : "",
                                   static_cast<std::size_t>(sqlite3_column_bytes(all, 2)));
            break;
        }
        default:
            continue; // a type tag this game never writes: the key reads as absent
        }
        entries.push_back(std::move(entry));
    }
    sqlite3_reset(all);
    if (!unsaved.empty()) {
        for (const auto& [key, value] : unsaved) {
            if (const int* number = std::get_if<int>(&value)) {
                entries.push_back({key, PreferenceType::Int, std::to_string(*number)});
            } else if (const float* real = std::get_if<float>(&value)) {
                entries.push_back({key, PreferenceType::Float, FloatText(*real)});
            } else {
                entries.push_back({key, PreferenceType::String, std::get<std::string>(value)});
            }
        }
        // The same order as the query's: SQLite compares keys byte by byte, as std::string does.
        std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
    }
    return entries;
}

void SqlitePreferenceStore::StartCheckpointer() {
    // A library built without thread support keeps every connection on one thread: checkpoint inline.
    if (sqlite3_threadsafe() != 0) {
        checkpointer = std::make_unique<Checkpointer>(path, durability == StoreDurability::PowerLoss);
    }
}

void SqlitePreferenceStore::Checkpoint() {
    if (readOnly) {
        TryWritingAgain();
        return;
    }
    if (!checkpointer) {
        if (memoryFallback || path == ":memory:") {
            return; // in memory: there is no WAL
        }
        // Passive: never waits for another connection.
        const int result = sqlite3_wal_checkpoint_v2(database->connection, nullptr, SQLITE_CHECKPOINT_PASSIVE,
                                                     nullptr, nullptr);
        if (result != SQLITE_OK && result != SQLITE_BUSY) {
            log.Error("Preference store checkpoint failed: " +
                      std::string(sqlite3_errmsg(database->connection)));
        }
        writesSinceCheckpoint = 0;
        return;
    }
    if (const std::string error = checkpointer->TakeError(); !error.empty()) {
        log.Error("Preference store checkpoint failed: " + error);
    }
    checkpointer->Request();
    writesSinceCheckpoint = 0;
}

void SqlitePreferenceStore::Flush() {
    if (unsaved.empty() && !deleteAllUnsaved) {
        return;
    }
    if (readOnly) {
        TryWritingAgain();
    }
    if (readOnly) {
        return; // said at the start: this session's progress is not saved
    }
    if (!StoreUnsaved()) {
        std::string keys;
        for (const auto& entry : unsaved) {
            keys += (keys.empty() ? "" : ", ") + entry.first;
        }
        log.Error(
            "Preference store could not save before quitting; lost: " +
            (deleteAllUnsaved ? std::string("the reset of all values") + (keys.empty() ? "" : ", ") : "") +
            keys);
    }
}

void SqlitePreferenceStore::AfterWrite() {
    if (checkpointer && ++writesSinceCheckpoint >= writesPerCheckpoint) { // inline ones wait for scene loads
        Checkpoint();
    }
}

void SqlitePreferenceStore::WriteFailed(int code, const std::string& what) {
    // One line per run of failures: a full disk would otherwise log on every coin.
    if (!writeFailing && !closing) {
        log.Error("Preference store could not " + what + " (" + sqlite3_errstr(code) +
                  "): unsaved values are kept in memory and retried at every write and at quit");
    }
    writeFailing = true;
}

} // namespace platform
