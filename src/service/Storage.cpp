/*
 * Runs a batch through the backend's own Add, turning a StorageError into false for that post
 * alone.
 */
#include "service/Storage.h"

namespace service {

std::vector<bool> Storage::AddAll(std::span<const Post> posts) {
    std::vector<bool> stored;
    stored.reserve(posts.size());
    for (const Post& post : posts) {
        try {
            Add(post.board, post.entry);
            stored.push_back(true);
        } catch (const StorageError&) {
            // The loop goes on, so result i still matches post i.
            stored.push_back(false);
        }
    }
    return stored;
}

} // namespace service
