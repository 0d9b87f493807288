#pragma once

#include "platform/services/Log.h"

#include <filesystem>
#include <vector>

namespace platform {

// The game's temporary cache folder: $XDG_CACHE_HOME/velmora/, by default ~/.cache/velmora/, created on
// demand. The folder itself always stays; only what is inside it is listed and removed.
class CacheFolder {
  public:
    CacheFolder();
    explicit CacheFolder(std::filesystem::path folder);

    const std::filesystem::path& Path() const { return folder; }

    // The files and sub-folders directly inside, sorted by name.
    std::vector<std::filesystem::path> List() const;
    // Deletes every file and sub-folder inside. An entry that can't be deleted is logged and skipped.
    void Clear(Log& log) const;

  private:
    std::filesystem::path folder;
};

} // namespace platform
