#pragma once

#include "platform/headless/internal/ScriptCommand.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::headless {

// Reads play scripts: one command a line; '#' at the start of a line or after a blank starts a comment
// that runs to the end of the line; blank lines are skipped. Node paths, typed text and screenshot names
// are the rest of the line with the blanks around them removed (so they may hold spaces).
class ScriptParser {
  public:
    // One line (without its newline). True with `out` holding the command, or empty for a blank or
    // comment line; false with the reason in `error` ("wait: expected SECONDS ...").
    static bool ParseLine(std::string_view text, int line, std::optional<ScriptCommand>& out,
                          std::string& error);

    // A whole script. False with "line N: reason" in `error` for the first bad line.
    static bool Parse(std::string_view text, std::vector<ScriptCommand>& out, std::string& error);

    // The longest `wait` a script may ask for, in seconds (a day of game time).
    static constexpr double kMaxWait = 86400.0;
};

} // namespace platform::headless
