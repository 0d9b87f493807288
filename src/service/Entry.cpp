/*
 * Builds reply lines by appending to the caller's string, so lines for several entries can
 * accumulate in one buffer.
 */
#include "service/Entry.h"

#include <charconv>

namespace service {

namespace {

void AppendNumber(std::string& out, std::int64_t value) {
    // The longest value, -9223372036854775808, takes 20 characters, so the conversion can't run
    // out of room and its error code needs no check.
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    // to_chars writes no terminating null, so the end pointer sets the length.
    out.append(digits, result.ptr);
}

} // namespace

void AppendLine(std::string& out, const Entry& entry) {
    AppendNumber(out, entry.key);
    out += '|';
    AppendNumber(out, entry.score);
    out += '|';
    AppendNumber(out, entry.extra);
    out += '|';
    out += entry.name;
    out += '|';
    AppendNumber(out, entry.time);
    out += '|';
    AppendNumber(out, entry.rank);
    out += '\n';
}

} // namespace service
