#include "TempFolder.h"
#include "platform/headless/ScriptLog.h"
#include "platform/services/FileLog.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace platform {
namespace {

using testing::TempFolder;

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// True when `line` is "YYYY-MM-DD HH:MM:SS.mmm " followed by `rest`.
bool IsStamped(std::string_view line, std::string_view rest) {
    constexpr std::string_view shape = "0000-00-00 00:00:00.000 ";
    if (line.size() != shape.size() + rest.size() || line.substr(shape.size()) != rest) {
        return false;
    }
    for (std::size_t index = 0; index < shape.size(); ++index) {
        const bool digit = line[index] >= '0' && line[index] <= '9';
        if (shape[index] == '0' ? !digit : line[index] != shape[index]) {
            return false;
        }
    }
    return true;
}

TEST(ScriptLog, PrefixesGameTimeWithThreeDecimals) {
    double time = 0.0;
    std::ostringstream out;
    headless::ScriptLog log([&out](std::string_view line) { out << line << '\n'; });
    log.SetClock([&time] { return time; });
    log.Info("<b>(Wallet)</b> Coins added: 5");
    time = 12.3456;
    log.Error("Error downloading: timed out");
    time = 1.0005;
    log.Info("");
    EXPECT_EQ(out.str(), "[t=0.000] INFO <b>(Wallet)</b> Coins added: 5\n"
                         "[t=12.346] ERROR Error downloading: timed out\n"
                         "[t=1.000] INFO \n");
}

TEST(FileLog, WritesConsoleAndFileAndKeepsTheLastFiles) {
    TempFolder temp;
    for (int launch = 1; launch <= 7; ++launch) {
        std::ostringstream console;
        FileLog log(temp.path, 5, console);
        log.Info("launch " + std::to_string(launch));
        log.Error("trouble");
        std::istringstream lines(console.str());
        std::string first, second, extra;
        std::getline(lines, first);
        std::getline(lines, second);
        EXPECT_TRUE(IsStamped(first, "INFO launch " + std::to_string(launch))) << first;
        EXPECT_TRUE(IsStamped(second, "ERROR trouble")) << second;
        EXPECT_FALSE(std::getline(lines, extra));
        EXPECT_EQ(ReadText(log.FilePath()), console.str());
    }
    EXPECT_NE(ReadText(temp / "velmora.log").find("launch 7"), std::string::npos);
    EXPECT_NE(ReadText(temp / "velmora.1.log").find("launch 6"), std::string::npos);
    EXPECT_NE(ReadText(temp / "velmora.4.log").find("launch 3"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(temp / "velmora.5.log"));
}

} // namespace
} // namespace platform
