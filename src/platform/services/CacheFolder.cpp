/*
 * Lists and empties one folder through error codes, so file system failures don't throw.
 */
#include "platform/services/CacheFolder.h"

#include "platform/services/internal/DataFolder.h"

#include <algorithm>
#include <system_error>

namespace platform {

CacheFolder::CacheFolder() : folder(XdgAppFolder("XDG_CACHE_HOME", ".cache")) {}

CacheFolder::CacheFolder(std::filesystem::path folder) : folder(std::move(folder)) {
    std::error_code ignored;
    std::filesystem::create_directories(this->folder, ignored);
}

std::vector<std::filesystem::path> CacheFolder::List() const {
    std::vector<std::filesystem::path> entries;
    std::error_code error;
    // A folder that is missing or unreadable ends the loop at once and gives an empty list.
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        entries.push_back(entry->path());
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

void CacheFolder::Clear(Log& log) const {
    // List returns a finished vector, so deleting entries does not disturb a directory iteration
    // still in progress.
    for (const std::filesystem::path& entry : List()) {
        std::error_code error;
        std::filesystem::remove_all(entry, error);
        if (error) {
            log.Error("Could not delete " + entry.string() + " from the cache: " + error.message());
        }
    }
}

} // namespace platform
