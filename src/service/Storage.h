#pragma once

#include "service/Entry.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace service {

// A storage failure (database unreachable, disk full); the service answers it with a server error.
class StorageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One post to a board, for storing several at once.
struct Post {
    std::string board;
    Entry entry;
};

// Where the boards live. Boards are named by their public code. Every operation is safe to call from many
// threads at once, and a write has reached durable storage when Add returns.
class Storage {
  public:
    virtual ~Storage() = default;

    // Stores a post: a new key takes it whole; a known key keeps the higher of the stored and the posted
    // score (with its second number and time) and always takes the posted name. `posted.rank` is ignored.
    virtual void Add(const std::string& board, const Entry& posted) = 0;

    // Stores several posts, in order, each as Add would, and returns whether each one reached durable
    // storage; a post that did not is answered with a server error. A backend that can should store them
    // as one group (one commit, one round trip), so that many posts cost about what one does. The default
    // stores them one at a time.
    virtual std::vector<bool> AddAll(std::span<const Post> posts);

    // The first `limit` entries in rank order.
    virtual std::vector<Entry> Top(const std::string& board, std::size_t limit) = 0;

    // The entry of `key` with its rank, if the board has it.
    virtual std::optional<Entry> Find(const std::string& board, std::int64_t key) = 0;

    // A number that changes with every write to the board, for caching its lists: a write that has
    // been acknowledged has changed it.
    virtual std::uint64_t Version(const std::string& board) = 0;

    // Whether the storage answers now.
    virtual bool Healthy() = 0;
};

} // namespace service
