/*
 * Simulates seven launches in a scratch folder, then reads the files back to check their names,
 * the order of their contents and what was dropped.
 */
#include "platform/services/internal/NumberedFiles.h"
#include "tests/fixtures/GameProcess.h"
#include "tests/platform/services/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace platform::test {
namespace {

// Each launch's session file moves up one number, beside the logs and apart from them; the fifth
// oldest goes.
TEST(NumberedFiles, EachStartMovesTheFilesUpOneAndKeepsFive) {
    TempFolder folder;
    // Number 0, the newest, carries no number in its name.
    EXPECT_EQ(NumberedFile(folder.path, "velmora.last-session", ".txt", 0).filename(),
              "velmora.last-session.txt");
    EXPECT_EQ(NumberedFile(folder.path, "velmora.last-session", ".txt", 3).filename(),
              "velmora.last-session.3.txt");
    std::ofstream(folder.path / "velmora.log") << "log";
    for (int launch = 1; launch <= 7; ++launch) {
        // Rotating first moves the previous launch's file to number 1; otherwise the write below
        // would truncate it.
        RotateNumberedFiles(folder.path, "velmora.last-session", ".txt", 5);
        std::ofstream(NumberedFile(folder.path, "velmora.last-session", ".txt", 0)) << launch;
    }
    // After launch 7, number 0 holds "7" and number 4 holds "3"; launches 1 and 2 are gone.
    for (int n = 0; n < 5; ++n) {
        EXPECT_EQ(velmora::test::ReadFile(NumberedFile(folder.path, "velmora.last-session", ".txt", n)),
                  std::to_string(7 - n));
    }
    EXPECT_FALSE(std::filesystem::exists(folder.path / "velmora.last-session.5.txt"));
    EXPECT_EQ(velmora::test::ReadFile(folder.path / "velmora.log"), "log");
}

} // namespace
} // namespace platform::test
