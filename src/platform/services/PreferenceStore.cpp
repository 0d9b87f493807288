/*
 * Turns preference types and float values into text.
 */
#include "platform/services/PreferenceStore.h"

#include <charconv>

namespace platform {

std::string_view PreferenceTypeName(PreferenceType type) {
    switch (type) {
    case PreferenceType::Int:
        return "int";
    case PreferenceType::Float:
        return "float";
    case PreferenceType::String:
        return "string";
    }
    // Reached only by a value outside the enumerators.
    return "int";
}

std::string PreferenceStore::FloatText(float value) {
    char text[32];
    // Without a precision this writes the shortest exact text, 0.1f as "0.1"; no terminator is
    // added, so result.ptr marks the end.
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

} // namespace platform
