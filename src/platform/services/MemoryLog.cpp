/*
 * Answers queries about the recorded lines by scanning them from the oldest on, leaving them
 * unchanged.
 */
#include "platform/services/MemoryLog.h"

namespace platform {

std::size_t MemoryLog::Count(LogLevel level) const {
    std::size_t count = 0;
    for (const Line& line : lines) {
        count += line.level == level ? 1 : 0;
    }
    return count;
}

// The match is case-sensitive; an empty text matches any line of the level, so it asks whether
// there is one.
bool MemoryLog::Contains(LogLevel level, std::string_view text) const {
    for (const Line& line : lines) {
        if (line.level == level && line.message.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> MemoryLog::Texts() const {
    std::vector<std::string> texts;
    texts.reserve(lines.size());
    for (const Line& line : lines) {
        texts.push_back((line.level == LogLevel::Info ? "INFO " : "ERROR ") + line.message);
    }
    return texts;
}

} // namespace platform
