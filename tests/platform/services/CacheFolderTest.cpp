/*
 * Checks with real files in temporary folders that clearing the cache empties it without following
 * links out of it or stopping at an entry it cannot delete, and that the data and cache folders
 * come from the XDG variables or else from HOME. The locked-folder case runs in the child process
 * of an exit test, because it gives up root and ends the process. Its result travels back as one
 * line on stderr, which the parent matches against a pattern. The folder test sets environment
 * variables for the whole process.
 */
#include "platform/services/CacheFolder.h"
#include "TempFolder.h"
#include "platform/services/MemoryLog.h"
#include "platform/services/internal/DataFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <sstream>
#include <unistd.h>

namespace platform::test {
namespace {

using platform::test::TempFolder;

void Touch(const std::filesystem::path& path) {
    std::ofstream(path) << "cached";
}

// Keeps the order of the paths and drops their folders, so the expected lists need not know where
// the temporary folder is.
std::vector<std::string> Names(const std::vector<std::filesystem::path>& paths) {
    std::vector<std::string> names;
    names.reserve(paths.size());
    for (const auto& path : paths) {
        names.push_back(path.filename().string());
    }
    return names;
}

TEST(CacheFolder, ClearDeletesFilesAndFoldersInsideButKeepsTheFolder) {
    TempFolder temp;
    Touch(temp / "outside.txt");
    // The folder must exist once the object is built: Touch does not notice a failed open, so a
    // missing folder would show up as a short List().
    CacheFolder cache(temp / "cache");
    Touch(cache.Path() / "b.png");
    Touch(cache.Path() / ".hidden");
    std::filesystem::create_directories(cache.Path() / "a" / "deep" / "deeper");
    Touch(cache.Path() / "a" / "deep" / "deeper" / "file");
    // A link to something outside the folder goes, the thing it points to stays.
    std::filesystem::create_symlink(temp / "outside.txt", cache.Path() / "link");
    // This link points at the parent of the cache folder itself. Following it would delete
    // outside.txt, which is checked below.
    std::filesystem::create_directory_symlink(temp.path, cache.Path() / "dirlink");

    EXPECT_EQ(Names(cache.List()), (std::vector<std::string>{".hidden", "a", "b.png", "dirlink", "link"}));
    MemoryLog log;
    cache.Clear(log);
    EXPECT_TRUE(cache.List().empty());
    EXPECT_TRUE(std::filesystem::is_directory(cache.Path()));
    EXPECT_TRUE(std::filesystem::exists(temp / "outside.txt"));
    EXPECT_TRUE(log.lines.empty());

    cache.Clear(log); // an empty folder is fine too
    EXPECT_TRUE(log.lines.empty());
}

// Run in a child process that is not root (root may delete anything): a folder whose contents can't be
// removed is logged once and skipped, and everything else still goes. Reports on stderr.
void ClearWithALockedFolder() {
    // The group goes first, since a process that has given up root may no longer change it.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
        std::cerr << "could not drop root";
        std::_Exit(1);
    }
    // Collected here and printed after the block, because _Exit runs no destructors: the block's
    // end is what removes the temporary folder.
    std::ostringstream report;
    {
        TempFolder temp;
        CacheFolder cache(temp / "cache");
        Touch(cache.Path() / "a.txt");
        std::filesystem::create_directory(cache.Path() / "locked");
        Touch(cache.Path() / "locked" / "inner.txt");
        Touch(cache.Path() / "z.txt");
        // Without the write bit inner.txt cannot be unlinked, while read and exec still let the
        // folder be listed. Its name sorts between a.txt and z.txt, so entries on both sides of it
        // are tried.
        std::filesystem::permissions(cache.Path() / "locked",
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        MemoryLog log;
        cache.Clear(log);
        report << "left:";
        for (const std::string& name : Names(cache.List())) {
            report << " " << name;
        }
        report << "; errors: " << log.Count(LogLevel::Error);
        for (const auto& line : log.lines) {
            report << "; " << line.message;
        }
        // So the temporary folder can go.
        std::filesystem::permissions(cache.Path() / "locked", std::filesystem::perms::owner_all);
    }
    std::cerr << report.str();
    std::_Exit(0);
}

TEST(CacheFolder, AnEntryThatCannotBeDeletedIsLoggedAndSkipped) {
    EXPECT_EXIT(ClearWithALockedFolder(), ::testing::ExitedWithCode(0),
                "^left: locked; errors: 1; Could not delete .*/cache/locked from the cache: ");
}

TEST(DataFolder, FollowsXdgDataHomeAndFallsBackToHome) {
    TempFolder temp;
    const std::string home = (temp / "home").string();
    const std::string dataHome = (temp / "data").string();
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    EXPECT_EQ(DataFolder(), temp / "data" / "velmora");
    EXPECT_TRUE(std::filesystem::is_directory(temp / "data" / "velmora"));

    // The XDG rules want absolute paths, so a relative value counts as unset and HOME decides.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(DataFolder(), temp / "home" / ".local" / "share" / "velmora");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(DataFolder(), temp / "home" / ".local" / "share" / "velmora");

    unsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(CacheFolder().Path(), temp / "home" / ".cache" / "velmora");
    EXPECT_TRUE(std::filesystem::is_directory(temp / "home" / ".cache" / "velmora"));
    // kept beside the temporary cache folder, which the game empties when it quits
    EXPECT_EQ(SpriteCacheFolder(), temp / "home" / ".cache" / "velmora-sprites");
}

} // namespace
} // namespace platform::test
