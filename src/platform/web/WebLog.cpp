#include "platform/web/WebLog.h"

#include "platform/services/internal/FileLog.h"

#include <cstdio>
#include <string>

namespace platform {

// stdout becomes console.log and stderr console.error; each line is flushed at once.
void WebLog::Info(std::string_view message) {
    std::string line = "INFO " + FileLog::ForConsole(message, false) + "\n";
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
}

void WebLog::Error(std::string_view message) {
    std::string line = "ERROR " + FileLog::ForConsole(message, false) + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

} // namespace platform
