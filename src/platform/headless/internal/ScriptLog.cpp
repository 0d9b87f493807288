/*
 * Puts the game time and level before each message and passes the line to the writer.
 */
#include "platform/headless/internal/ScriptLog.h"

#include <cstdio>

namespace platform::headless {

std::string ScriptLog::Format(double time, std::string_view level, std::string_view message) {
    char stamp[48];
    std::snprintf(stamp, sizeof stamp, "[t=%.3f] ", time);
    std::string line = stamp;
    line += level;
    line += ' ';
    line += message;
    return line;
}

void ScriptLog::Write(std::string_view level, std::string_view message) {
    // The writer sees a temporary string, so it must not keep the view.
    write(Format(clock ? clock() : 0.0, level, message));
}

} // namespace platform::headless
