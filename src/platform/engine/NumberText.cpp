#include "platform/engine/NumberText.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace platform::NumberText {

std::string PortableShortest(float value) {
    char text[32];
    for (int digits = 1; digits <= 9; ++digits) { // nine significant digits always read back a float
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value) {
            break;
        }
    }
    return text; // nan (never equal to itself) ends at nine digits, which print as "nan"
}

bool PortableReadDouble(std::string_view text, double& out) {
    if (text.empty() || text.front() == '+' || text.front() == ' ' || text.front() == '\t' ||
        text.find_first_of("xXpP") != std::string_view::npos) {
        return false;
    }
    const std::string copy(text); // strtod wants the text to end in a NUL
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || errno == ERANGE) {
        return false;
    }
    out = value;
    return true;
}

#if defined(__cpp_lib_to_chars)

std::string Shortest(float value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

bool ReadDouble(std::string_view text, double& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

#else

std::string Shortest(float value) {
    return PortableShortest(value);
}

bool ReadDouble(std::string_view text, double& out) {
    return PortableReadDouble(text, out);
}

#endif

} // namespace platform::NumberText
