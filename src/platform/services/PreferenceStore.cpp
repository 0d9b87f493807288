/*
 * Text forms shared by the stores: names for value types, and floats as SqlitePreferenceStore
 * lists them in All.
 */
#include "platform/services/PreferenceStore.h"

#include "platform/engine/NumberText.h"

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
    // Reached only for a value outside the enumerators; running off the end would be undefined
    // behaviour.
    return "int";
}

std::string PreferenceStore::FloatText(float value) {
    return NumberText::Shortest(value);
}

} // namespace platform
