#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace service {

// Names are shown to every player, so they are capped and cleaned before they are stored.
inline constexpr std::size_t maxNameCharacters = 32;

// Decodes one path segment as the game escapes it: "+" is a space and "%" with two hexadecimal digits
// (either case) is that byte. Any other "%" makes the segment invalid.
std::optional<std::string> DecodeSegment(std::string_view segment);

// Makes a decoded name safe for a reply line and for display: drops bytes that are not valid UTF-8
// (overlong forms, surrogates and code points past U+10FFFF included), "|" and the characters no name
// shows (text::IsHiddenInNames: controls, separators, zero-width and bidirectional characters); turns
// runs of spaces into one; trims spaces at both ends; keeps the first maxNameCharacters characters.
std::string CleanName(std::string_view bytes);

} // namespace service
