#pragma once

#include <cstddef>
#include <string_view>

// Text rules that the engine, the game and the leaderboard service share: pure functions of bytes, with
// nothing of any of them.
namespace text {

// Reads the UTF-8 sequence at the start of `bytes`: its length and code point, or length 0 when it is not
// valid UTF-8 (a stray or missing continuation byte, an overlong form, a surrogate, a code point past
// U+10FFFF) or `bytes` is empty.
std::size_t ReadCodePoint(std::string_view bytes, char32_t& codePoint);

// True when the whole of `bytes` is valid UTF-8.
bool IsValidUtf8(std::string_view bytes);

// Characters a player's name never shows, on the service's boards nor on a screen: control characters
// (C0, DEL, C1), the line and paragraph separators, the byte-order mark, the zero-width characters, and
// the bidirectional marks, embeddings, overrides and isolates that could reorder a list on screen.
bool IsHiddenInNames(char32_t codePoint);

} // namespace text
