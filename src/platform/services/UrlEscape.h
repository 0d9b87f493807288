#pragma once

#include <string>
#include <string_view>

namespace platform {

// Escapes text for a path segment of the leaderboard's addresses, byte by byte over its UTF-8: a space
// becomes "+"; a printable ASCII byte (33 to 126) other than @ & ; : < > = ? ' / \ ! # % + $ , { } | ^ [ ]
// " and ` stays as it is; every other byte becomes "%" and two lower-case hexadecimal digits.
std::string EscapeUrl(std::string_view text);

} // namespace platform
