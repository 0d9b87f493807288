#include "platform/scene/ResourceFile.h"
#include "tests/platform/services/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

namespace platform::test {
namespace {

namespace fs = std::filesystem;

// Every way a path in a data file could lead the game to read something it must not, and the plain files
// it must still read. Nothing here may block: a FIFO is refused before it is opened.
TEST(ResourceFileTest, ReadsRegularFilesInsideTheFolderWithinTheCapAndRefusesTheRest) {
    platform::test::TempFolder outside;
    outside.Write("Secret.json", "{\"outside\": true}");
    platform::test::TempFolder temp;
    const fs::path root = temp / "resources";
    temp.Write("resources/Data/Data.json", "{\"a\": 1}");
    temp.Write("resources/Empty.json", "");
    temp.Write("resources/Big.json", std::string(2048, ' '));
    fs::create_directories(root / "Sprites/Car.svg"); // a folder where a file is expected
    ASSERT_EQ(::mkfifo((root / "Fifo.json").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", root / "Zero.json");
    fs::create_symlink(outside / "Secret.json", root / "Linked.json");
    fs::create_symlink(root / "Data/Data.json", root / "Alias.json");

    struct Case {
        fs::path file;
        std::optional<std::string> bytes; // read; none: refused
        std::string why;
    };
    const Case cases[] = {
        {root / "Data/Data.json", "{\"a\": 1}", ""},
        {root / "Empty.json", "", ""},
        {root / "Alias.json", "{\"a\": 1}", ""},             // a link to a file of the folder
        {root / "Linked.json", "{\"outside\": true}", ""},   // a link the folder's owner made
        {root / "Data/../Data/Data.json", "{\"a\": 1}", ""}, // ".." that stays inside
        {root / "Missing.json", std::nullopt, "cannot open the file"},
        {root / "Sprites/Car.svg", std::nullopt, "not a regular file"},
        {root / "Fifo.json", std::nullopt, "not a regular file"},
        {root / "Zero.json", std::nullopt, "not a regular file"},
        {root / "../../../../../../dev/zero", std::nullopt, "outside the resources folder"},
        {root / "Data/../../resources-other/x.json", std::nullopt, "outside the resources folder"},
        {root / "/etc/passwd", std::nullopt, "outside the resources folder"}, // an absolute path replaces
        {root, std::nullopt, "outside the resources folder"},
        {root / "Big.json", std::nullopt, "larger than 1024 bytes"}, // with a cap of 1 KiB below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        std::string bytes = "unset";
        std::string why;
        const uint64_t limit = c.file.filename() == "Big.json" ? 1024 : kMaxResourceFileBytes;
        EXPECT_EQ(ReadResourceFile(root, c.file, bytes, why, limit), c.bytes.has_value());
        EXPECT_EQ(why, c.why);
        if (c.bytes) {
            EXPECT_EQ(bytes, *c.bytes);
        }
    }
}

TEST(ResourceFileTest, ReadsPartsOfAFileAndNeverPastItsEnd) {
    platform::test::TempFolder temp;
    temp.Write("Audio/Clip.wav", "RIFF----WAVEfmt ");
    ResourceFile file;
    std::string why;
    ASSERT_TRUE(file.Open(temp.path, temp / "Audio/Clip.wav", why)) << why;
    EXPECT_EQ(file.Size(), 16u);
    std::string part;
    EXPECT_TRUE(file.Read(8, 4, part));
    EXPECT_EQ(part, "WAVE");
    EXPECT_TRUE(file.Read(12, 100, part));
    EXPECT_EQ(part, "fmt ");
    EXPECT_TRUE(file.Read(16, 4, part));
    EXPECT_EQ(part, "");
    ResourceFile closed;
    EXPECT_FALSE(closed.Read(0, 4, part)); // never opened
}

} // namespace
} // namespace platform::test
