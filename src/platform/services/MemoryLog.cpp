#include "platform/services/MemoryLog.h"

namespace platform {

std::size_t MemoryLog::Count(LogLevel level) const {
    std::size_t count = 0;
    for (const Line& line : lines) {
        count += line.level == level ? 1 : 0;
    }
    return count;
}

bool MemoryLog::Contains(LogLevel level, std::string_view text) const {
    for (const Line& line : lines) {
        if (line.level == level && line.message.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace platform
