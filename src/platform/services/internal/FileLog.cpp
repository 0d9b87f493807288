/*
 * Writes each log line to a console stream and to a file. The constructor moves the earlier files
 * up before it opens a fresh one. Info and Error both go through Write, which stamps one head for
 * the two outputs and renders the markup separately for each. When the file does not open, logging
 * goes on with the console alone.
 */
#include "platform/services/internal/FileLog.h"

#include "platform/services/internal/NumberedFiles.h"
#include "platform/ui/internal/RichText.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <string>
#include <system_error>

namespace platform {

namespace {

std::string WallClockText() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // time_t is taken for whole seconds only, so the milliseconds come from the epoch count:
    // 1714564800123 % 1000 gives 123.
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(millis));
    return text;
}

} // namespace

FileLog::FileLog(const std::filesystem::path& folder, int keepFiles)
    : FileLog(folder, keepFiles, std::cerr, StderrShowsBold()) {}

FileLog::FileLog(const std::filesystem::path& folder, int keepFiles, std::ostream& console, bool bold)
    : console(console), bold(bold), filePath(NumberedFile(folder, "velmora", ".log", 0)) {
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    // Must come before the open below: truncating first would wipe the last launch's log before it
    // could become "velmora.1.log".
    RotateNumberedFiles(folder, "velmora", ".log", keepFiles);
    file.open(filePath, std::ios::out | std::ios::trunc);
    if (!file) {
        // The game runs on without a log file; stderr still gets every line.
        Write("ERROR", "Could not open the log file " + filePath.string());
    }
}

bool FileLog::StderrShowsBold() {
    const char* term = std::getenv("TERM");
    return ::isatty(STDERR_FILENO) == 1 && term != nullptr && *term != '\0' &&
           std::string_view(term) != "dumb" && std::getenv("NO_COLOR") == nullptr;
}

std::string FileLog::ForConsole(std::string_view message, bool bold) {
    if (!bold) {
        return RichText::Strip(message);
    }
    std::string out;
    for (const TextRun& run : RichText::Parse(message)) {
        // ESC[22m ends only the bold; a full reset (ESC[0m) would also drop any other attribute
        // set on the terminal.
        out += run.bold ? "\x1b[1m" + run.text + "\x1b[22m" : run.text;
    }
    return out;
}

void FileLog::Info(std::string_view message) {
    Write("INFO", message);
}

void FileLog::Error(std::string_view message) {
    Write("ERROR", message);
}

void FileLog::Write(std::string_view level, std::string_view message) {
    std::string head = WallClockText();
    head += ' ';
    head += level;
    head += ' ';
    console << head + ForConsole(message, bold) + '\n' << std::flush;
    // A failed open leaves the stream in its fail state, so this test also keeps the constructor's
    // own ERROR line to the console.
    if (file) {
        // Flushed per line so the file is complete up to the last line when the game is killed.
        file << head + RichText::Strip(message) + '\n' << std::flush;
    }
}

} // namespace platform
