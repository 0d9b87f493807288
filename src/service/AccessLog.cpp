/*
 * Writes and flushes each batch under one lock; an empty batch takes no lock.
 */
#include "service/AccessLog.h"

namespace service {

void AccessLog::Write(std::string_view lines) {
    if (lines.empty()) {
        return;
    }
    std::lock_guard guard(lock);
    std::fwrite(lines.data(), 1, lines.size(), out);
    std::fflush(out);
}

} // namespace service
