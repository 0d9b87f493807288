#include "platform/services/SqlitePreferenceStore.h"

#include "platform/services/DataFolder.h"

#include <ctime>
#include <sqlite3.h>
#include <string>
#include <system_error>

namespace platform {

namespace {

// Type tags stored next to each value.
constexpr int intType = 0;
constexpr int floatType = 1;
constexpr int stringType = 2;

// A backstop only: the engine checkpoints at scene loads. 16384 pages of 4 KiB is a 64 MiB WAL, reached
// after about that many writes without a scene load.
constexpr int backstopCheckpointPages = 16384;
// After a checkpoint the WAL is cut back to this size when it is reused.
constexpr const char* walSizeLimitPragma = "PRAGMA journal_size_limit = 1048576";
// Another instance of the game holding a write lock; a set waits at most this long.
constexpr int busyTimeoutMs = 250;

struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Damage that warrants moving the file aside; other failures (busy, disk full, I/O) leave it alone.
bool IsDamage(int code) {
    switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_CANTOPEN:
    case SQLITE_ERROR:
    case SQLITE_FORMAT:
    case SQLITE_SCHEMA:
    case SQLITE_MISMATCH:
        return true;
    default:
        return false;
    }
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

} // namespace

struct SqlitePreferenceStore::Database {
    ~Database() {
        // Statements first: sqlite3_close refuses a connection with live statements.
        select.reset();
        write.reset();
        has.reset();
        deleteAll.reset();
        all.reset();
        sqlite3_close(connection);
    }

    sqlite3* connection = nullptr;
    Statement select, write, has, deleteAll, all;
};

SqlitePreferenceStore::SqlitePreferenceStore(const std::filesystem::path& path, Log& log,
                                             StoreDurability durability)
    : log(log), durability(durability) {
    const std::string name = path.string();
    std::string error;
    bool damaged = false;
    database = Open(name, error, damaged);
    if (database) {
        return;
    }
    std::string outcome;
    const std::string aside = damaged ? MoveAside(name) : "";
    std::string retryError;
    if (!aside.empty()) {
        database = Open(name, retryError, damaged);
    }
    if (database) {
        outcome = "kept it as " + aside + " and started a fresh store";
    } else {
        database = Open(":memory:", retryError, damaged);
        memoryFallback = true;
        outcome = aside.empty() ? "" : "kept it as " + aside + ", ";
        outcome += "running from memory, progress of this session will not be saved";
    }
    log.Error("Preference store " + name + " could not be opened (" + error + "): " + outcome);
}

SqlitePreferenceStore::~SqlitePreferenceStore() = default;

std::filesystem::path SqlitePreferenceStore::DefaultPath() {
    return DataFolder() / "prefs.sqlite";
}

std::unique_ptr<SqlitePreferenceStore::Database>
SqlitePreferenceStore::Open(const std::string& path, std::string& error, bool& damaged) const {
    auto database = std::make_unique<Database>();
    if (path != ":memory:") {
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    }
    damaged = false;
    const auto fail = [&](int failure) {
        damaged = IsDamage(failure);
        error =
            database->connection != nullptr ? sqlite3_errmsg(database->connection) : sqlite3_errstr(failure);
        return nullptr;
    };
    if (const int result =
            sqlite3_open_v2(path.c_str(), &database->connection,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        result != SQLITE_OK) {
        return fail(result);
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
        damaged = true;
        error = "integrity check: " + std::string(verdict != nullptr ? verdict : "no answer");
        return nullptr;
    }
    check.reset();

    // Still nothing written to a file that was there: a damaged one is moved aside exactly as found.
    if (const int result =
            sqlite3_exec(database->connection,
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
    if (const int result = sqlite3_exec(database->connection, setup.c_str(), nullptr, nullptr, nullptr);
        result != SQLITE_OK) {
        fail(result);
        damaged = false; // the file passed its checks; this filesystem just won't do it
        return nullptr;
    }
    sqlite3_wal_autocheckpoint(database->connection, backstopCheckpointPages);
    return database;
}

bool SqlitePreferenceStore::Find(const std::string& key, int type) {
    sqlite3_stmt* select = database->select.get();
    sqlite3_reset(select);
    sqlite3_bind_text(select, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    return sqlite3_step(select) == SQLITE_ROW && sqlite3_column_int(select, 0) == type;
}

int SqlitePreferenceStore::GetInt(const std::string& key) {
    const int value = Find(key, intType) ? sqlite3_column_int(database->select.get(), 1) : 0;
    sqlite3_reset(database->select.get());
    return value;
}

float SqlitePreferenceStore::GetFloat(const std::string& key) {
    // Stored as the double of the float, which converts back exactly.
    const float value =
        Find(key, floatType) ? static_cast<float>(sqlite3_column_double(database->select.get(), 1)) : 0.0f;
    sqlite3_reset(database->select.get());
    return value;
}

std::string SqlitePreferenceStore::GetString(const std::string& key) {
    std::string value;
    if (Find(key, stringType)) {
        sqlite3_stmt* select = database->select.get();
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
        value.assign(text != nullptr ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(select, 1)));
    }
    sqlite3_reset(database->select.get());
    return value;
}

sqlite3_stmt* SqlitePreferenceStore::BeginWrite(const std::string& key, int type) {
    sqlite3_stmt* write = database->write.get();
    sqlite3_reset(write);
    sqlite3_bind_text(write, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(write, 2, type);
    return write;
}

void SqlitePreferenceStore::FinishWrite() {
    sqlite3_stmt* write = database->write.get();
    CheckWrite(sqlite3_step(write), "save a value");
    sqlite3_reset(write);
}

void SqlitePreferenceStore::SetInt(const std::string& key, int value) {
    sqlite3_bind_int(BeginWrite(key, intType), 3, value);
    FinishWrite();
}

void SqlitePreferenceStore::SetFloat(const std::string& key, float value) {
    sqlite3_bind_double(BeginWrite(key, floatType), 3, value);
    FinishWrite();
}

void SqlitePreferenceStore::SetString(const std::string& key, const std::string& value) {
    sqlite3_bind_text(BeginWrite(key, stringType), 3, value.data(), static_cast<int>(value.size()),
                      SQLITE_STATIC);
    FinishWrite();
}

bool SqlitePreferenceStore::HasKey(const std::string& key) {
    sqlite3_stmt* has = database->has.get();
    sqlite3_reset(has);
    sqlite3_bind_text(has, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    const bool found = sqlite3_step(has) == SQLITE_ROW;
    sqlite3_reset(has);
    return found;
}

void SqlitePreferenceStore::DeleteAll() {
    sqlite3_stmt* deleteAll = database->deleteAll.get();
    CheckWrite(sqlite3_step(deleteAll), "delete all values");
    sqlite3_reset(deleteAll);
}

std::vector<PreferenceEntry> SqlitePreferenceStore::All() {
    std::vector<PreferenceEntry> entries;
    sqlite3_stmt* all = database->all.get();
    sqlite3_reset(all);
    while (sqlite3_step(all) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(all, 0));
        PreferenceEntry entry{
            std::string(key != nullptr ? key : "", static_cast<std::size_t>(sqlite3_column_bytes(all, 0))),
            PreferenceType::Int, ""};
        switch (sqlite3_column_int(all, 1)) {
        case intType:
            entry.valueText = std::to_string(sqlite3_column_int(all, 2));
            break;
        case floatType:
            entry.type = PreferenceType::Float;
            entry.valueText = FloatText(static_cast<float>(sqlite3_column_double(all, 2)));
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
    return entries;
}

void SqlitePreferenceStore::Checkpoint() {
    // Passive: never waits for another connection. The next write then restarts the WAL from its start.
    const int result =
        sqlite3_wal_checkpoint_v2(database->connection, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (result != SQLITE_OK && result != SQLITE_BUSY) {
        log.Error("Preference store checkpoint failed: " + std::string(sqlite3_errmsg(database->connection)));
    }
}

void SqlitePreferenceStore::CheckWrite(int code, const char* what) {
    if (code == SQLITE_DONE) {
        writeFailing = false;
        return;
    }
    // One line per run of failures: a full disk would otherwise log on every coin.
    if (!writeFailing) {
        log.Error("Preference store could not " + std::string(what) + ": " +
                  sqlite3_errmsg(database->connection));
    }
    writeFailing = true;
}

} // namespace platform
