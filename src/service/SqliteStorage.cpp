#include "service/SqliteStorage.h"

#include <sqlite3.h>

namespace service {

namespace {

constexpr const char* schema = R"(
CREATE TABLE IF NOT EXISTS entries (
    board TEXT NOT NULL,
    key INTEGER NOT NULL,
    score INTEGER NOT NULL,
    extra INTEGER NOT NULL,
    name TEXT NOT NULL,
    time INTEGER NOT NULL,
    PRIMARY KEY (board, key)
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS ranked ON entries (board, score DESC, key);
)";

// Keeps the higher score with its second number and time; the name always follows the latest post. In an
// UPDATE every right-hand side reads the old row, so the order of the assignments doesn't matter.
constexpr const char* upsert = R"(
INSERT INTO entries (board, key, score, extra, name, time) VALUES (?1, ?2, ?3, ?4, ?5, ?6)
ON CONFLICT (board, key) DO UPDATE SET
    name = excluded.name,
    extra = CASE WHEN excluded.score > score THEN excluded.extra ELSE extra END,
    time = CASE WHEN excluded.score > score THEN excluded.time ELSE time END,
    score = MAX(score, excluded.score)
)";

constexpr const char* top =
    "SELECT key, score, extra, name, time FROM entries WHERE board = ?1 ORDER BY score DESC, key LIMIT ?2";

constexpr const char* find = "SELECT score, extra, name, time FROM entries WHERE board = ?1 AND key = ?2";

constexpr const char* rank = "SELECT (SELECT COUNT(*) FROM entries WHERE board = ?1 AND score > ?2) + "
                             "(SELECT COUNT(*) FROM entries WHERE board = ?1 AND score = ?2 AND key < ?3)";

} // namespace

// One connection and its prepared statements. Used by one thread at a time.
class SqliteStorage::Connection {
  public:
    explicit Connection(const std::filesystem::path& file) {
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
            const std::string why = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
            sqlite3_close(db);
            db = nullptr;
            throw StorageError("cannot open " + file.string() + ": " + why);
        }
        // A writer holding the lock briefly (checkpoints) makes others wait, never fail at once.
        sqlite3_busy_timeout(db, 5000);
    }

    ~Connection() {
        for (sqlite3_stmt* statement : statements) {
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
    }

    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void Execute(const char* sql) {
        char* message = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            const std::string why = message != nullptr ? message : sqlite3_errmsg(db);
            sqlite3_free(message);
            throw StorageError("SQLite: " + why);
        }
    }

    // The statement for `sql`, prepared once per connection, reset and with its bindings cleared.
    sqlite3_stmt* Prepare(int slot, const char* sql) {
        sqlite3_stmt*& statement = statements[slot];
        if (statement == nullptr &&
            sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
            Fail();
        }
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        return statement;
    }

    // Steps once; true when a row is there.
    bool Step(sqlite3_stmt* statement) {
        const int code = sqlite3_step(statement);
        if (code == SQLITE_ROW) {
            return true;
        }
        if (code != SQLITE_DONE) {
            Fail();
        }
        return false;
    }

    [[noreturn]] void Fail() { throw StorageError(std::string("SQLite: ") + sqlite3_errmsg(db)); }

    sqlite3* db = nullptr;
    sqlite3_stmt* statements[4] = {};
};

namespace {

enum Slot { upsertSlot, topSlot, findSlot, rankSlot };

void BindText(sqlite3_stmt* statement, int index, const std::string& text) {
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text != nullptr
               ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
               : std::string();
}

} // namespace

SqliteStorage::SqliteStorage(const std::filesystem::path& file) : file(file) {
    writer = std::make_unique<Connection>(file);
    writer->Execute("PRAGMA journal_mode = WAL");
    // FULL: each commit is on the disk before the write is acknowledged, power loss included.
    writer->Execute("PRAGMA synchronous = FULL");
    writer->Execute(schema);
}

SqliteStorage::~SqliteStorage() = default;

std::unique_ptr<SqliteStorage::Connection> SqliteStorage::Borrow() {
    {
        std::lock_guard lock(poolLock);
        if (!readers.empty()) {
            auto connection = std::move(readers.back());
            readers.pop_back();
            return connection;
        }
    }
    auto connection = std::make_unique<Connection>(file);
    connection->Execute("PRAGMA query_only = ON");
    return connection;
}

void SqliteStorage::Return(std::unique_ptr<Connection> connection) {
    std::lock_guard lock(poolLock);
    readers.push_back(std::move(connection));
}

void SqliteStorage::Add(const std::string& board, const Entry& posted) {
    std::lock_guard lock(writeLock);
    sqlite3_stmt* statement = writer->Prepare(upsertSlot, upsert);
    BindText(statement, 1, board);
    sqlite3_bind_int64(statement, 2, posted.key);
    sqlite3_bind_int64(statement, 3, posted.score);
    sqlite3_bind_int64(statement, 4, posted.extra);
    BindText(statement, 5, posted.name);
    sqlite3_bind_int64(statement, 6, posted.time);
    writer->Step(statement);
}

std::vector<Entry> SqliteStorage::Top(const std::string& board, std::size_t limit) {
    auto connection = Borrow();
    std::vector<Entry> entries;
    sqlite3_stmt* statement = connection->Prepare(topSlot, top);
    BindText(statement, 1, board);
    sqlite3_bind_int64(statement, 2, static_cast<sqlite3_int64>(limit));
    while (connection->Step(statement)) {
        Entry entry;
        entry.key = sqlite3_column_int64(statement, 0);
        entry.score = sqlite3_column_int64(statement, 1);
        entry.extra = sqlite3_column_int64(statement, 2);
        entry.name = ColumnText(statement, 3);
        entry.time = sqlite3_column_int64(statement, 4);
        entry.rank = static_cast<std::int64_t>(entries.size());
        entries.push_back(std::move(entry));
    }
    sqlite3_reset(statement);
    Return(std::move(connection));
    return entries;
}

std::optional<Entry> SqliteStorage::Find(const std::string& board, std::int64_t key) {
    auto connection = Borrow();
    std::optional<Entry> found;
    // One read transaction, so the rank is counted on the same snapshot the entry came from.
    connection->Execute("BEGIN");
    try {
        sqlite3_stmt* statement = connection->Prepare(findSlot, find);
        BindText(statement, 1, board);
        sqlite3_bind_int64(statement, 2, key);
        if (connection->Step(statement)) {
            Entry entry;
            entry.key = key;
            entry.score = sqlite3_column_int64(statement, 0);
            entry.extra = sqlite3_column_int64(statement, 1);
            entry.name = ColumnText(statement, 2);
            entry.time = sqlite3_column_int64(statement, 3);
            sqlite3_reset(statement);
            sqlite3_stmt* counting = connection->Prepare(rankSlot, rank);
            BindText(counting, 1, board);
            sqlite3_bind_int64(counting, 2, entry.score);
            sqlite3_bind_int64(counting, 3, key);
            connection->Step(counting);
            entry.rank = sqlite3_column_int64(counting, 0);
            sqlite3_reset(counting);
            found = std::move(entry);
        }
        sqlite3_reset(statement);
        connection->Execute("COMMIT");
    } catch (const StorageError&) {
        sqlite3_exec(connection->db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    Return(std::move(connection));
    return found;
}

bool SqliteStorage::Healthy() {
    try {
        auto connection = Borrow();
        connection->Execute("SELECT 1");
        Return(std::move(connection));
        return true;
    } catch (const StorageError&) {
        return false;
    }
}

} // namespace service
