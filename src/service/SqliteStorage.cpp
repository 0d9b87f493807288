#include "service/SqliteStorage.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <pthread.h>
#include <shared_mutex>
#include <unordered_map>
#include <utility>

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
DROP INDEX IF EXISTS ranked;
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

constexpr const char* everything = "SELECT board, key, score, extra, name, time FROM entries";

// (-score, key): the rank order, ascending.
using RankKey = std::pair<std::int64_t, std::int64_t>;
using RankTree = __gnu_pbds::tree<RankKey, __gnu_pbds::null_type, std::less<RankKey>, __gnu_pbds::rb_tree_tag,
                                  __gnu_pbds::tree_order_statistics_node_update>;

// A reader-writer lock that lets a waiting writer in before new readers: a stream of whole-list reads
// could otherwise keep the writer's update of the index out for as long as it lasts.
class WriterFirstLock {
  public:
    WriterFirstLock() {
        pthread_rwlockattr_t attributes;
        pthread_rwlockattr_init(&attributes);
        pthread_rwlockattr_setkind_np(&attributes, PTHREAD_RWLOCK_PREFER_WRITER_NONRECURSIVE_NP);
        pthread_rwlock_init(&rwlock, &attributes);
        pthread_rwlockattr_destroy(&attributes);
    }
    ~WriterFirstLock() { pthread_rwlock_destroy(&rwlock); }
    WriterFirstLock(const WriterFirstLock&) = delete;
    WriterFirstLock& operator=(const WriterFirstLock&) = delete;

    void lock() { pthread_rwlock_wrlock(&rwlock); }
    void unlock() { pthread_rwlock_unlock(&rwlock); }
    void lock_shared() { pthread_rwlock_rdlock(&rwlock); }
    void unlock_shared() { pthread_rwlock_unlock(&rwlock); }

  private:
    pthread_rwlock_t rwlock;
};

} // namespace

// Every entry in rank order, per board, in memory, so that reads need no SQLite at all (no lock shared
// with other readers, nothing that waits for a commit) and the file needs no index of the rank order,
// which cost two of every three pages a post wrote: counting the entries ahead of one in SQL takes time in
// proportion to its rank, this takes time in proportion to its logarithm. Built from the file at start,
// updated after each commit, before the commit's posts are acknowledged; this process is the file's only
// writer. About 150 bytes an entry.
struct SqliteStorage::RankIndex {
    struct Row {
        std::int64_t score = 0;
        std::int64_t extra = 0;
        std::int64_t time = 0;
        std::string name;
    };
    struct Board {
        RankTree tree;
        std::unordered_map<std::int64_t, Row> rows;
        std::uint64_t version = 0;
    };
    struct Change {
        const std::string* board;
        std::int64_t key;
        std::optional<std::int64_t> before; // the score before, if the key was there
        Row after;
        Board* place = nullptr; // the board, if it was there
        Row* stored = nullptr;  // the key's row, if it was there
    };

    // The board as the last applied commit left it, or null. Only for the writer's thread, the one
    // thread that changes the index, so without the lock; boards and rows stay where they are in memory
    // until the index goes.
    Board* Stored(const std::string& board) {
        const auto found = boards.find(board);
        return found == boards.end() ? nullptr : &found->second;
    }
    static Row* Stored(Board* board, std::int64_t key) {
        if (board == nullptr) {
            return nullptr;
        }
        const auto row = board->rows.find(key);
        return row == board->rows.end() ? nullptr : &row->second;
    }

    void Load(const std::string& board, std::int64_t key, Row row) {
        Board& stored = boards[board];
        stored.tree.insert({-row.score, key});
        stored.rows[key] = std::move(row);
    }

    void Apply(std::vector<Change>& changes) {
        std::unique_lock guard(lock);
        for (Change& change : changes) {
            Board& stored = change.place != nullptr ? *change.place : boards[*change.board];
            ++stored.version;
            if (change.before != change.after.score) { // else only the name changed
                if (change.before) {
                    stored.tree.erase({-*change.before, change.key});
                }
                stored.tree.insert({-change.after.score, change.key});
            }
            if (change.stored != nullptr) {
                *change.stored = std::move(change.after);
            } else {
                stored.rows[change.key] = std::move(change.after);
            }
        }
    }

    std::uint64_t Version(const std::string& board) {
        std::shared_lock guard(lock);
        const auto found = boards.find(board);
        return found == boards.end() ? 0 : found->second.version;
    }

    std::optional<Entry> Find(const std::string& board, std::int64_t key) {
        std::shared_lock guard(lock);
        const auto found = boards.find(board);
        if (found == boards.end()) {
            return std::nullopt;
        }
        const auto row = found->second.rows.find(key);
        if (row == found->second.rows.end()) {
            return std::nullopt;
        }
        Entry entry;
        entry.key = key;
        entry.score = row->second.score;
        entry.extra = row->second.extra;
        entry.time = row->second.time;
        entry.name = row->second.name;
        entry.rank = static_cast<std::int64_t>(found->second.tree.order_of_key({-entry.score, key}));
        return entry;
    }

    // The first `limit` entries in rank order.
    std::vector<Entry> Top(const std::string& board, std::size_t limit) {
        std::shared_lock guard(lock);
        std::vector<Entry> entries;
        const auto found = boards.find(board);
        if (found == boards.end()) {
            return entries;
        }
        const Board& stored = found->second;
        entries.reserve(std::min(limit, stored.tree.size()));
        for (auto place = stored.tree.begin(); place != stored.tree.end() && entries.size() < limit;
             ++place) {
            const Row& row = stored.rows.find(place->second)->second;
            Entry entry;
            entry.key = place->second;
            entry.score = row.score;
            entry.extra = row.extra;
            entry.name = row.name;
            entry.time = row.time;
            entry.rank = static_cast<std::int64_t>(entries.size());
            entries.push_back(std::move(entry));
        }
        return entries;
    }

    WriterFirstLock lock;
    std::unordered_map<std::string, Board> boards;
};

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

enum Slot { upsertSlot, beginSlot, commitSlot };

void BindText(sqlite3_stmt* statement, int index, const std::string& text) {
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text != nullptr
               ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
               : std::string();
}

// Waits for the readers a restarting checkpoint must see finish: they hold the log for one statement, so
// short sleeps (SQLite's own handler starts at a millisecond) keep the writer's pause short. 5 s at most.
int WaitBriefly(void*, int tries) {
    std::this_thread::sleep_for(std::chrono::microseconds(50));
    return tries < 100'000 ? 1 : 0;
}

} // namespace

SqliteStorage::SqliteStorage(const std::filesystem::path& file, Sync sync)
    : SqliteStorage(file, sync, Checkpoints{}) {}

SqliteStorage::SqliteStorage(const std::filesystem::path& file, Sync sync, Checkpoints checkpoints)
    : file(file), checkpoints(checkpoints) {
    // In WAL mode NORMAL writes each commit to the log file before returning and syncs at checkpoints.
    const char* synchronous =
        sync == Sync::Full ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL";
    writer = std::make_unique<Connection>(file);
    writer->Execute("PRAGMA journal_mode = WAL");
    writer->Execute(synchronous);
    // Every page the writer touches stays in its cache (the default 2 MiB held a small board's pages only,
    // and each page read again from the file cost a system call and a copy); pages that aren't used take
    // no memory.
    writer->Execute("PRAGMA cache_size = -262144");
    writer->Execute(schema);
    // The hook takes the place of SQLite's automatic checkpoint, which would run on the writer's thread.
    sqlite3_wal_hook(writer->db, &SqliteStorage::LogWritten, this);
    checkpointer = std::make_unique<Connection>(file);
    checkpointer->Execute(synchronous); // a checkpoint syncs as its connection says
    sqlite3_busy_handler(checkpointer->db, &WaitBriefly, nullptr);
    ranks = std::make_unique<RankIndex>();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(writer->db, everything, -1, &statement, nullptr) != SQLITE_OK) {
        writer->Fail();
    }
    int code = SQLITE_OK;
    while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
        ranks->Load(ColumnText(statement, 0), sqlite3_column_int64(statement, 1),
                    {sqlite3_column_int64(statement, 2), sqlite3_column_int64(statement, 3),
                     sqlite3_column_int64(statement, 5), ColumnText(statement, 4)});
    }
    sqlite3_finalize(statement);
    if (code != SQLITE_DONE) {
        writer->Fail();
    }
    checkpointThread = std::thread([this] { Checkpoint(); });
    writerThread = std::thread([this] { Write(); });
}

SqliteStorage::~SqliteStorage() {
    {
        std::lock_guard lock(queueLock);
        stopping = true;
    }
    queued.notify_one();
    writerThread.join(); // before the checkpoints stop: the writer may be waiting for one
    {
        std::lock_guard lock(checkpointLock);
        checkpointStopping = true;
    }
    checkpointWanted.notify_one();
    checkpointThread.join();
}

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

struct SqliteStorage::Pending {
    const std::string& board;
    const Entry& entry;
    RankIndex::Row row;       // the post's own row, made by the caller so the writer only moves it
    std::uint32_t group = 0;  // the number of the group commit it goes in
    std::exception_ptr error; // set before its group is marked done
};

// Queues the posts together, so they go in one group, and returns once that group's commit is done.
void SqliteStorage::Enqueue(std::span<Pending> posts) {
    if (posts.empty()) {
        return;
    }
    std::uint32_t group = 0;
    {
        std::lock_guard lock(queueLock);
        group = taken + 1; // the writer takes the whole queue as its next group
        for (Pending& pending : posts) {
            pending.group = group;
            queue.push_back(&pending);
        }
    }
    queued.notify_one();
    // Compared by difference, so the numbers may wrap around. At most two groups have callers waiting,
    // the one being committed and the next, so their parities tell them apart.
    std::atomic<std::uint32_t>& bell = done[group & 1];
    bool waited = false;
    for (std::uint32_t seen = bell.load(std::memory_order_acquire);
         static_cast<std::int32_t>(seen - group) < 0; seen = bell.load(std::memory_order_acquire)) {
        bell.wait(seen, std::memory_order_acquire);
        waited = true;
    }
    // The writer wakes one caller of a group and each caller that slept wakes the rest, so the wake-ups
    // (a system call each, a good part of the writer's time when it did them all) aren't the writer's.
    if (waited) {
        bell.notify_all();
    }
}

void SqliteStorage::Add(const std::string& board, const Entry& posted) {
    Pending pending{board, posted, {posted.score, posted.extra, posted.time, posted.name}, 0, nullptr};
    Enqueue({&pending, 1});
    if (pending.error) {
        std::rethrow_exception(pending.error);
    }
}

std::vector<bool> SqliteStorage::AddAll(std::span<const Post> posts) {
    std::vector<Pending> pending;
    pending.reserve(posts.size());
    for (const Post& post : posts) {
        pending.push_back({post.board,
                           post.entry,
                           {post.entry.score, post.entry.extra, post.entry.time, post.entry.name},
                           0,
                           nullptr});
    }
    Enqueue(pending);
    std::vector<bool> stored;
    stored.reserve(pending.size());
    for (const Pending& one : pending) {
        stored.push_back(!one.error);
    }
    if (!pending.empty() && pending.front().error) {
        // A group fails whole; its reason is said once.
        try {
            std::rethrow_exception(pending.front().error);
        } catch (const StorageError& e) {
            std::fprintf(stderr, "velmora-leaderboard: storage error: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "velmora-leaderboard: storage error\n");
        }
    }
    return stored;
}

void SqliteStorage::Write() {
    std::unique_lock lock(queueLock);
    while (true) {
        queued.wait(lock, [this] { return stopping || !queue.empty(); });
        if (queue.empty()) {
            return; // stopping, and nothing left to write
        }
        // Everything that queued up during the last commit goes in this one.
        const std::vector<Pending*> batch = std::exchange(queue, {});
        const std::uint32_t group = ++taken;
        lock.unlock();
        {
            // At the bound, no more commits until the log has started over: under sustained writes a
            // checkpoint that holds no one back never catches up with the end of the log.
            std::unique_lock checkpointGuard(checkpointLock);
            if (logPages >= checkpoints.boundAt) {
                restartWanted = true;
                checkpointWanted.notify_one();
            }
            restarted.wait(checkpointGuard, [this] { return !restartWanted; });
        }
        try {
            Commit(batch);
        } catch (...) {
            for (Pending* pending : batch) {
                pending->error = std::current_exception();
            }
        }
        // One wake-up, of one caller of the group, who wakes the others (see Enqueue); those queued for
        // the next group wait on the other parity and sleep on, and this thread gets to their commit sooner.
        done[group & 1].store(group, std::memory_order_release);
        done[group & 1].notify_one();
        lock.lock();
    }
}

void SqliteStorage::Commit(const std::vector<Pending*>& queued) {
    // By board and key, keeping the order of posts to one key: posts to one key come together, so the
    // row a post meets is the one of the post before it or the one in the index, and the writes go
    // through the file's tree in its order. Posts to different keys don't depend on each other.
    std::vector<Pending*> batch = queued;
    std::stable_sort(batch.begin(), batch.end(), [](const Pending* a, const Pending* b) {
        const int board = a->board.compare(b->board);
        return board != 0 ? board < 0 : a->entry.key < b->entry.key;
    });
    // The index's rows first, in a pass of their own: the lookups don't wait for each other's cache
    // misses, as they would between statements.
    std::vector<RankIndex::Board*> boards(batch.size());
    std::vector<RankIndex::Row*> rows(batch.size());
    for (std::size_t i = 0; i < batch.size(); ++i) {
        const bool sameBoard = i > 0 && batch[i - 1]->board == batch[i]->board;
        boards[i] = sameBoard ? boards[i - 1] : ranks->Stored(batch[i]->board);
        rows[i] = RankIndex::Stored(boards[i], batch[i]->entry.key);
    }
    std::vector<RankIndex::Change> changes;
    changes.reserve(batch.size());
    bool begun = false;
    try {
        for (std::size_t i = 0; i < batch.size(); ++i) {
            Pending* pending = batch[i];
            const Entry& entry = pending->entry;
            RankIndex::Row* stored = rows[i];
            const RankIndex::Row* before = stored;
            if (!changes.empty() && *changes.back().board == pending->board &&
                changes.back().key == entry.key) {
                before = &changes.back().after;
            }
            // As the upsert would: a higher score brings its second number and time, the name always
            // follows.
            RankIndex::Change change{&pending->board,         entry.key, std::nullopt,
                                     std::move(pending->row), boards[i], stored};
            if (before != nullptr) {
                change.before = before->score;
                if (before->score >= entry.score) {
                    change.after.score = before->score;
                    change.after.extra = before->extra;
                    change.after.time = before->time;
                }
                if (change.after.score == before->score && change.after.extra == before->extra &&
                    change.after.time == before->time && change.after.name == before->name) {
                    continue; // changes nothing: the row it leaves is in the file already, or goes with this
                              // commit
                }
            }
            if (!begun) {
                writer->Step(writer->Prepare(beginSlot, "BEGIN IMMEDIATE"));
                begun = true;
            }
            sqlite3_stmt* statement = writer->Prepare(upsertSlot, upsert);
            BindText(statement, 1, pending->board);
            sqlite3_bind_int64(statement, 2, entry.key);
            sqlite3_bind_int64(statement, 3, entry.score);
            sqlite3_bind_int64(statement, 4, entry.extra);
            BindText(statement, 5, entry.name);
            sqlite3_bind_int64(statement, 6, entry.time);
            writer->Step(statement);
            changes.push_back(std::move(change));
        }
        if (begun) {
            writer->Step(writer->Prepare(commitSlot, "COMMIT"));
        }
    } catch (const StorageError&) {
        for (sqlite3_stmt* statement : writer->statements) {
            if (statement != nullptr) {
                sqlite3_reset(statement);
            }
        }
        sqlite3_exec(writer->db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    ranks->Apply(changes);
}

int SqliteStorage::LogWritten(void* self, sqlite3*, const char*, int pages) {
    auto& storage = *static_cast<SqliteStorage*>(self);
    std::lock_guard lock(storage.checkpointLock);
    storage.logPages = static_cast<std::uint32_t>(pages);
    ++storage.commits;
    if (storage.logPages >= storage.checkpoints.passiveAt) {
        storage.checkpointWanted.notify_one();
    }
    return SQLITE_OK;
}

void SqliteStorage::Checkpoint() {
    const auto run = [this](int mode) {
        const int code = sqlite3_wal_checkpoint_v2(checkpointer->db, nullptr, mode, nullptr, nullptr);
        // A passive checkpoint is busy whenever a reader holds the part it would copy: no failure.
        if (code != SQLITE_OK && (mode != SQLITE_CHECKPOINT_PASSIVE || code != SQLITE_BUSY)) {
            std::fprintf(stderr, "velmora-leaderboard: checkpoint of %s failed: %s\n", file.c_str(),
                         sqlite3_errmsg(checkpointer->db));
        }
        return code;
    };
    std::unique_lock lock(checkpointLock);
    std::uint64_t copiedAfter = 0; // the commits the last checkpoint saw
    while (true) {
        checkpointWanted.wait(lock, [&] {
            return checkpointStopping || restartWanted ||
                   (logPages >= checkpoints.passiveAt && commits != copiedAfter);
        });
        if (checkpointStopping) {
            return;
        }
        // From half the bound on, this thread restarts the log before the writer must stop for it.
        const bool restart = restartWanted || logPages >= checkpoints.boundAt / 2;
        copiedAfter = commits;
        lock.unlock();
        // Passive: copies what no reader still needs, holding no one back.
        run(SQLITE_CHECKPOINT_PASSIVE);
        int code = SQLITE_OK;
        if (restart) {
            // Catching up first, holding no one back: each sync and pass takes what came in during the one
            // before, so the writer stops only for the last few pages and a short sync.
            sqlite3_file* handle = nullptr;
            if (sqlite3_file_control(checkpointer->db, "main", SQLITE_FCNTL_FILE_POINTER, &handle) !=
                    SQLITE_OK ||
                handle == nullptr || handle->pMethods == nullptr) {
                handle = nullptr;
            }
            for (int pass = 0; pass < 2; ++pass) {
                if (handle != nullptr) {
                    handle->pMethods->xSync(handle, SQLITE_SYNC_NORMAL);
                }
                if (pass == 0) {
                    run(SQLITE_CHECKPOINT_PASSIVE);
                }
            }
            lock.lock();
            restartWanted = true; // the writer stops before its next commit
            lock.unlock();
            // Takes the write lock once the commit under way is done, copies the rest, waits for the
            // readers of the log to finish their statements, and makes the next commit write the log from
            // its beginning.
            code = run(SQLITE_CHECKPOINT_RESTART);
        }
        lock.lock();
        if (restart) {
            if (code == SQLITE_OK) {
                logPages = 0;
            }
            restartWanted = false; // on a failure too: the writer goes on, and the bound asks again
            restarted.notify_all();
        }
    }
}

std::vector<Entry> SqliteStorage::Top(const std::string& board, std::size_t limit) {
    return ranks->Top(board, limit);
}

std::optional<Entry> SqliteStorage::Find(const std::string& board, std::int64_t key) {
    return ranks->Find(board, key);
}

std::uint64_t SqliteStorage::Version(const std::string& board) {
    return ranks->Version(board);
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
