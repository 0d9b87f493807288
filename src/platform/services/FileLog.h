#pragma once

#include "platform/services/Log.h"

#include <filesystem>
#include <fstream>
#include <iosfwd>

namespace platform {

// Writes every line to stderr and to "velmora.log" in a folder (normally the data folder). At start the
// previous files move up one number ("velmora.1.log" is the last launch) and only `keepFiles` are kept.
// Lines carry the local wall-clock time: "2024-05-01 12:00:00.123 INFO message".
class FileLog : public Log {
  public:
    explicit FileLog(const std::filesystem::path& folder, int keepFiles = 5);
    // For tests: `console` stands in for stderr.
    FileLog(const std::filesystem::path& folder, int keepFiles, std::ostream& console);

    void Info(std::string_view message) override;
    void Error(std::string_view message) override;

    const std::filesystem::path& FilePath() const { return filePath; }

  private:
    void Write(std::string_view level, std::string_view message);

    std::ostream& console;
    std::filesystem::path filePath;
    std::ofstream file;
};

} // namespace platform
