#include "platform/services/internal/XdgOpener.h"
#include "TempFolder.h"
#include "platform/services/MemoryLog.h"
#include "platform/services/internal/PrintingOpener.h"
#include "platform/services/internal/PrintingVibrator.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

namespace platform::test {
namespace {

using platform::test::TempFolder;

// Stands in for xdg-open: records how many arguments it got and the first one, then renames the record
// into place so a reader never sees half of it.
class RecordingOpener : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string record = (temp / "argv").string();
        // The stream is a temporary, so the script is flushed and closed at the end of this
        // statement; running a file still open for writing can fail.
        std::ofstream(program) << "#!/bin/sh\n"
                               << "printf '%s\\n%s' \"$#\" \"$1\" > '" << record << ".tmp'\n"
                               << "mv '" << record << ".tmp' '" << record << "'\n";
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    }

    // Opens `address` and returns the record: "1\n<the one argument>".
    std::string OpenAndRecord(const std::string& address) {
        // A test may call this twice; without the removal, a second open that recorded nothing
        // could pass on the first one's record.
        std::filesystem::remove(temp / "argv");
        EXPECT_TRUE(opener.Open(address));
        EXPECT_EQ(opener.RunningChildren(), 1u);
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The deadline turns a child that never exits into a failed expectation instead of a hung
        // test.
        while (opener.RunningChildren() > 0 && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            opener.Reap();
        }
        EXPECT_EQ(opener.RunningChildren(), 0u) << "the child was never reaped";
        std::ifstream in(temp / "argv");
        // Stream-buffer iterators keep whitespace, so spaces and newlines are compared too. A
        // missing record reads as an empty string.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Declaration order matters: program is built from temp, and opener from log and program.
    TempFolder temp;
    std::filesystem::path program = temp / "record-open";
    MemoryLog log;
    XdgOpener opener{log, program.string()};
};

TEST_F(RecordingOpener, AddressArrivesAsOneArgumentAndRunsNothing) {
    const std::string marker = (temp / "executed").string();
    // Each shell construct touches its own marker: 1 for the semicolon, 2 for $(), 3 for
    // backticks, 4 for the pipe. Splitting at a space would raise the recorded count above 1.
    const std::string address = "https://velmora.example/a b;touch " + marker + "1;$(touch " + marker +
                                "2)`touch " + marker + "3`|touch " + marker + "4&&'\"\\ *";
    EXPECT_EQ(OpenAndRecord(address), "1\n" + address);
    for (const char* suffix : {"1", "2", "3", "4"}) {
        EXPECT_FALSE(std::filesystem::exists(marker + suffix)) << "a command in the address ran";
    }
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(RecordingOpener, StoreDeepLinkOpensTheStoresWebPage) {
    EXPECT_EQ(OpenAndRecord("market://details?id=com.velmora.game"),
              "1\nhttps://play.google.com/store/apps/details?id=com.velmora.game");
    EXPECT_EQ(OpenAndRecord("https://social.example/velmora"), "1\nhttps://social.example/velmora");
}

TEST(XdgOpener, AMissingProgramIsLogged) {
    MemoryLog log;
    XdgOpener opener(log, "/nonexistent/velmora-open");
    EXPECT_FALSE(opener.Open("https://velmora.example"));
    EXPECT_EQ(opener.RunningChildren(), 0u);
    // Must stop the test on failure, since the next line indexes the first log entry.
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_NE(log.lines[0].message.find("https://velmora.example"), std::string::npos);
}

TEST(HeadlessPrinters, WriteOneLinePerCall) {
    std::ostringstream out;
    PrintingOpener opener(out);
    PrintingVibrator vibrator(out);
    EXPECT_TRUE(opener.Open("market://details?id=com.velmora.game"));
    vibrator.Vibrate();
    opener.Open("https://a.example/x y");
    // Unlike XdgOpener, the printer leaves the market address unconverted.
    EXPECT_EQ(out.str(), "OPEN market://details?id=com.velmora.game\nVIBRATE\nOPEN https://a.example/x y\n");
}

} // namespace
} // namespace platform::test
