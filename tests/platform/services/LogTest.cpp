/*
 * Checks the text that two logs produce. ScriptLog hands each finished line to a callback and
 * stamps it with a clock the test sets, while FileLog writes a message both to a console stream
 * and to a file, stamped with date and time. That stamp varies from run to run, so IsStamped
 * checks its shape and compares the rest exactly. The file is read back while its log is still
 * alive, so lines must have reached it by then.
 */
#include "TempFolder.h"
#include "platform/headless/internal/ScriptLog.h"
#include "platform/services/internal/FileLog.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace platform::test {
namespace {

using platform::test::TempFolder;

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// True when `line` is "YYYY-MM-DD HH:MM:SS.mmm " followed by `rest`.
bool IsStamped(std::string_view line, std::string_view rest) {
    // A 0 stands for any digit here, and the other characters must match as they are. The size
    // check comes first, so indexing the 24 characters of the stamp cannot run past the line.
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
    // 1.0005 has no exact binary form and the nearest double lies just below it, so three decimals
    // give 1.000 and not 1.001.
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
    // The newest launch is in the unnumbered file and older ones are numbered by age: 6 in .1, 3
    // in .4. With a limit of five files, launches 1 and 2 are gone and no .5 exists.
    EXPECT_NE(ReadText(temp / "velmora.log").find("launch 7"), std::string::npos);
    EXPECT_NE(ReadText(temp / "velmora.1.log").find("launch 6"), std::string::npos);
    EXPECT_NE(ReadText(temp / "velmora.4.log").find("launch 3"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(temp / "velmora.5.log"));
}

// Log messages hold the UI's markup; only the headless output (ScriptLog) keeps it as logged.
TEST(FileLog, TheFileAndAPlainConsoleGetPlainTextAndABoldTerminalGetsBold) {
    struct Case {
        const char* message;
        const char* plain;
        const char* bold;
    };
    // Bold becomes the terminal's on and off codes, color tags are dropped, and a lone < or an i
    // tag stays as text. Bold left open is ended with the message, so it cannot spill into the
    // next line.
    const Case cases[] = {
        {"<b>(Wallet)</b> Coins added: 5", "(Wallet) Coins added: 5",
         "\x1b[1m(Wallet)\x1b[22m Coins added: 5"},
        {"<b>(Music)</b> <color=red>Error</color>: off", "(Music) Error: off",
         "\x1b[1m(Music)\x1b[22m Error: off"},
        {"a < b and <i>not a tag</i>", "a < b and <i>not a tag</i>", "a < b and <i>not a tag</i>"},
        {"<b>open to the end", "open to the end", "\x1b[1mopen to the end\x1b[22m"},
        {"", "", ""},
    };
    TempFolder temp;
    for (bool bold : {false, true}) {
        std::ostringstream console;
        FileLog log(temp.path, 1, console, bold);
        for (const Case& c : cases) {
            log.Info(c.message);
        }
        std::istringstream consoleLines(console.str());
        std::istringstream fileLines(ReadText(log.FilePath()));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.message);
            std::string shown, filed;
            std::getline(consoleLines, shown);
            std::getline(fileLines, filed);
            EXPECT_TRUE(IsStamped(shown, std::string("INFO ") + (bold ? c.bold : c.plain))) << shown;
            EXPECT_TRUE(IsStamped(filed, std::string("INFO ") + c.plain)) << filed;
        }
    }
}

} // namespace
} // namespace platform::test
