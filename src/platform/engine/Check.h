#pragma once

#include <string_view>

namespace platform {

// Programming errors (never bad data, which is a DataError): prints "fatal: MESSAGE" on stderr and
// terminates. The one way the engine and the game stop on a broken invariant.
[[noreturn]] void Fatal(std::string_view message);

// Fatal(message) unless `condition` holds.
inline void Check(bool condition, std::string_view message) {
    if (!condition) {
        Fatal(message);
    }
}

} // namespace platform
