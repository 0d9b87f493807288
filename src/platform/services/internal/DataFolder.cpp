/*
 * Works out per-user folders from the environment. DataFolder and SpriteCacheFolder both go
 * through XdgAppFolder, which picks a base, appends the game's folder name and creates the result.
 */
#include "platform/services/internal/DataFolder.h"

#include <cstdlib>
#include <pwd.h>
#include <string>
#include <system_error>
#include <unistd.h>

namespace platform {

namespace {

std::filesystem::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        return home;
    }
    // Reached when HOME is unset, empty or relative; the working directory is the last resort.
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    return std::filesystem::current_path();
}

} // namespace

std::filesystem::path XdgAppFolder(std::string_view xdgVariable, std::string_view fallbackUnderHome) {
    std::filesystem::path base;
    const char* value = std::getenv(std::string(xdgVariable).c_str());
    if (value != nullptr && value[0] == '/') {
        base = value;
    } else {
        base = HomeFolder() / fallbackUnderHome;
    }
    std::filesystem::path folder = base / "velmora";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

std::filesystem::path SpriteCacheFolder() {
    // parent_path() steps back to the cache base, so ~/.cache/velmora leads to
    // ~/.cache/velmora-sprites, which is not itself created here.
    return XdgAppFolder("XDG_CACHE_HOME", ".cache").parent_path() / "velmora-sprites";
}

std::filesystem::path DataFolder() {
    return XdgAppFolder("XDG_DATA_HOME", ".local/share");
}

} // namespace platform
