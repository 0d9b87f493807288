#pragma once

#include <string>
#include <string_view>

namespace platform {

// Number text that reads back exactly, through std::to_chars / std::from_chars where the standard library
// has them for floating point, else through printf and strtod (the web build's libc++ has them only for
// integers).
namespace NumberText {

// The shortest text that reads back as `value`: "0.5", "1e-07", "nan", "inf".
std::string Shortest(float value);

// Reads all of `text` as a decimal number (as std::from_chars does: no leading space or '+', no hex);
// false when it is not one or is out of range.
bool ReadDouble(std::string_view text, double& out);

// The printf and strtod versions, built everywhere so that tests hold them to the standard library's.
std::string PortableShortest(float value);
bool PortableReadDouble(std::string_view text, double& out);

} // namespace NumberText

} // namespace platform
