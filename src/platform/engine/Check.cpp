/*
 * Writes one stderr line, its length bounding an unterminated view, then calls std::terminate.
 */
#include "platform/engine/Check.h"

#include <cstdio>
#include <exception>

namespace platform {

void Fatal(std::string_view message) {
    std::fprintf(stderr, "fatal: %.*s\n", static_cast<int>(message.size()), message.data());
    std::terminate();
}

} // namespace platform
