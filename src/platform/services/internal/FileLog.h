#pragma once

#include "platform/services/Log.h"

#include <filesystem>
#include <fstream>
#include <iosfwd>

namespace platform {

// Writes every line to stderr and to "velmora.log" in a folder (normally the data folder). At start the
// previous files move up one number ("velmora.1.log" is the last launch) and only `keepFiles` are kept.
// Lines carry the local wall-clock time: "2024-05-01 12:00:00.123 INFO message". Messages hold the UI's
// rich-text markup ("<b>(Wallet)</b> Coins added: 5"): the file gets the plain text, and so does the
// console, unless it is a terminal that shows bold, where <b> runs are bold.
class FileLog : public Log {
  public:
    explicit FileLog(const std::filesystem::path& folder, int keepFiles = 5);
    // For tests: `console` stands in for stderr, `bold` says whether it shows bold.
    FileLog(const std::filesystem::path& folder, int keepFiles, std::ostream& console, bool bold = false);

    // Whether stderr is a terminal that shows bold (not "dumb", and NO_COLOR not set).
    static bool StderrShowsBold();
    // The message as the console shows it: bold runs between ESC[1m and ESC[22m, or plain.
    static std::string ForConsole(std::string_view message, bool bold);

    void Info(std::string_view message) override;
    void Error(std::string_view message) override;

    const std::filesystem::path& FilePath() const { return filePath; }

  private:
    void Write(std::string_view level, std::string_view message);

    std::ostream& console;
    bool bold = false;
    std::filesystem::path filePath;
    std::ofstream file;
};

} // namespace platform
