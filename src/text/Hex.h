#pragma once

// Hexadecimal digits, as escapes in addresses, colours and scripts write them.
namespace text {

// The value of one hexadecimal digit (either case), or -1 when `c` is not one.
int HexDigitValue(char c);

} // namespace text
