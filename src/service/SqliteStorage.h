#pragma once

#include "service/Storage.h"

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

struct sqlite3;

namespace service {

// Every board in one SQLite file in WAL mode. One connection writes, under a lock; readers take a
// connection of their own from a small pool, so reads never wait for a write to commit.
class SqliteStorage : public Storage {
  public:
    // Opens or creates the file; throws StorageError when it can't.
    explicit SqliteStorage(const std::filesystem::path& file);
    ~SqliteStorage() override;
    SqliteStorage(const SqliteStorage&) = delete;
    SqliteStorage& operator=(const SqliteStorage&) = delete;

    void Add(const std::string& board, const Entry& posted) override;
    std::vector<Entry> Top(const std::string& board, std::size_t limit) override;
    std::optional<Entry> Find(const std::string& board, std::int64_t key) override;
    bool Healthy() override;

  private:
    class Connection;
    std::unique_ptr<Connection> Borrow();
    void Return(std::unique_ptr<Connection> connection);

    std::filesystem::path file;
    std::mutex writeLock;
    std::unique_ptr<Connection> writer;
    std::mutex poolLock;
    std::vector<std::unique_ptr<Connection>> readers;
};

} // namespace service
