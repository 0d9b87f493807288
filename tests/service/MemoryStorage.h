/*
 * Keeps each board as a map from key to entry, behind one mutex. Posts from Add and AddAll both
 * end in Store, which merges them into the player's entry, while Top and Find have Ranked sort the
 * board anew on each call. Store and Ranked expect the mutex to be held already and must not lock
 * it themselves, since it is not recursive.
 */
#pragma once

#include "service/Storage.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>

namespace service::test {

// Boards in memory, for tests of what sits above the storage. It records the size of every group that
// AddAll gets, and refuses the posts whose score is in `refusedScores`, as a backend that failed on them.
class MemoryStorage : public Storage {
  public:
    void Add(const std::string& board, const Entry& posted) override {
        std::lock_guard guard(lock);
        Store(board, posted);
    }

    std::vector<bool> AddAll(std::span<const Post> posts) override {
        std::lock_guard guard(lock);
        // Counted before any refusal: a group of three with one refused is recorded as 3. Add
        // records nothing.
        groups.push_back(posts.size());
        std::vector<bool> stored;
        for (const Post& post : posts) {
            const bool refused = refusedScores.contains(post.entry.score);
            if (!refused) {
                Store(post.board, post.entry);
            }
            stored.push_back(!refused);
        }
        return stored;
    }

    std::vector<Entry> Top(const std::string& board, std::size_t limit) override {
        std::lock_guard guard(lock);
        std::vector<Entry> ranked = Ranked(board);
        // The smaller of the two sizes, so that a large limit does not pad the list with blank
        // entries.
        ranked.resize(std::min(limit, ranked.size()));
        return ranked;
    }

    std::optional<Entry> Find(const std::string& board, std::int64_t key) override {
        std::lock_guard guard(lock);
        for (const Entry& entry : Ranked(board)) {
            if (entry.key == key) {
                return entry;
            }
        }
        return std::nullopt;
    }

    std::uint64_t Version(const std::string&) override {
        std::lock_guard guard(lock);
        return version;
    }

    bool Healthy() override { return true; }

    std::vector<std::size_t> Groups() {
        std::lock_guard guard(lock);
        return groups;
    }

    // Only AddAll looks at this; Add stores such a score all the same.
    std::set<std::int64_t> refusedScores;

  private:
    void Store(const std::string& board, const Entry& posted) {
        auto [found, added] = boards[board].try_emplace(posted.key, posted);
        if (!added) {
            Entry& entry = found->second;
            // An equal score keeps the older extra and time, but the name is always the latest: 10
            // from Ann, then 8 from Bob under the same key, leaves 10 with the name Bob.
            if (posted.score > entry.score) {
                entry.score = posted.score;
                entry.extra = posted.extra;
                entry.time = posted.time;
            }
            entry.name = posted.name;
        }
        // Rises even when the score did not, as the name may have changed. One counter serves all
        // boards.
        ++version;
    }

    std::vector<Entry> Ranked(const std::string& board) {
        std::vector<Entry> ranked;
        for (const auto& [key, entry] : boards[board]) {
            ranked.push_back(entry);
        }
        std::sort(ranked.begin(), ranked.end(), [](const Entry& a, const Entry& b) {
            // Ties go to the lower key, so the order is fixed: scores 30, 20, 20 of keys 3, 5, 2
            // give key 3 rank 0, key 2 rank 1 and key 5 rank 2.
            return a.score != b.score ? a.score > b.score : a.key < b.key;
        });
        for (std::size_t i = 0; i < ranked.size(); ++i) {
            ranked[i].rank = static_cast<std::int64_t>(i);
        }
        return ranked;
    }

    std::mutex lock;
    std::map<std::string, std::map<std::int64_t, Entry>> boards;
    std::uint64_t version = 0;
    std::vector<std::size_t> groups;
};

} // namespace service::test
