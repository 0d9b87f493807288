#pragma once

#include "service/Storage.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct sqlite3;

namespace service {

// Every board in one SQLite file in WAL mode. One thread writes, on its own connection; reads come from an
// index in memory of every entry in rank order, so they never wait for a write to commit (the health
// check reads the file on a connection of its own). Writes are committed in groups: while one commit is under
// way, the posts that arrive queue up and go together in the next one (a call of AddAll always in one),
// so a commit per acknowledged post doesn't cap the rate of posts at the rate of commits.
//
// Checkpoints (copying the log back into the file, with a disk sync) run on a thread of their own, so the
// writer never waits for a disk sync in the normal mode. Past `Checkpoints::passiveAt` pages in the log
// that thread copies what it can without holding anyone back; under sustained writes the log never gets
// copied whole that way, so from half of `Checkpoints::boundAt` on it also syncs what it copied and then
// stops the writer briefly, to copy the rest and start the log over. Should it fall behind, the writer
// stops by itself at `boundAt`, so the log file stays under `boundAt` pages plus one group's commit.
class SqliteStorage : public Storage {
  public:
    // Normal: a commit is in the operating system's hands before the write is acknowledged, so it
    // survives the service being killed at any moment; a power cut may lose the last commits. Full: it
    // is on the disk, at the cost of a disk sync per group of writes.
    enum class Sync { Normal, Full };

    // Sizes of the log, in pages (4 KiB by default), that start checkpoints. Each restart of the log
    // stops the writer for a few disk syncs (2 to 20 ms on a busy disk), so the bound is large: 512 MiB,
    // which at 100,000 posts a second restarts the log about once a second.
    struct Checkpoints {
        std::uint32_t passiveAt = 1000;
        std::uint32_t boundAt = 131072;
    };

    // Opens or creates the file; throws StorageError when it can't.
    explicit SqliteStorage(const std::filesystem::path& file, Sync sync = Sync::Normal);
    SqliteStorage(const std::filesystem::path& file, Sync sync, Checkpoints checkpoints);
    ~SqliteStorage() override;
    SqliteStorage(const SqliteStorage&) = delete;
    SqliteStorage& operator=(const SqliteStorage&) = delete;

    void Add(const std::string& board, const Entry& posted) override;
    std::vector<bool> AddAll(std::span<const Post> posts) override;
    std::vector<Entry> Top(const std::string& board, std::size_t limit) override;
    std::optional<Entry> Find(const std::string& board, std::int64_t key) override;
    std::uint64_t Version(const std::string& board) override;
    bool Healthy() override;

  private:
    class Connection;
    std::unique_ptr<Connection> Borrow();
    void Return(std::unique_ptr<Connection> connection);

    struct Pending;
    struct RankIndex;
    void Enqueue(std::span<Pending> posts);
    void Write(); // the writing thread
    void Commit(const std::vector<Pending*>& queued);
    void Checkpoint(); // the checkpointing thread
    static int LogWritten(void* self, sqlite3* db, const char* name, int pages);

    std::filesystem::path file;
    std::unique_ptr<Connection> writer;
    std::mutex queueLock;
    std::condition_variable queued;
    std::vector<Pending*> queue;
    std::uint32_t taken = 0; // groups taken by the writer, under queueLock
    // The last group done of the odd and of the even numbers. The callers of a group wait on its own
    // parity, so a commit wakes only the callers it covered, not those queued for the next group.
    std::atomic<std::uint32_t> done[2] = {0, 0};
    bool stopping = false;
    std::thread writerThread;

    Checkpoints checkpoints;
    std::unique_ptr<Connection> checkpointer;
    std::mutex checkpointLock;
    std::condition_variable checkpointWanted;
    std::condition_variable restarted;
    std::uint32_t logPages = 0; // in the log after the last commit, under checkpointLock
    std::uint64_t commits = 0;  // commits so far, under checkpointLock
    bool restartWanted = false; // the writer waits for the log to start over, under checkpointLock
    bool checkpointStopping = false;
    std::thread checkpointThread;
    std::unique_ptr<RankIndex> ranks;
    std::mutex poolLock;
    std::vector<std::unique_ptr<Connection>> readers;
};

} // namespace service
