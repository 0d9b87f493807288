#pragma once

// Reads the configuration asset (resources/Data/Data.json) into `Data`.
//
// The file is an object whose keys are the field names of the records, nested as the records are:
// {"general": {"achievementsActive": true, ...}, "achievements": [{"name": "First Ride!", ...}], ...}.
// Every field is required and must have its record's type (a bool is true/false, an integer is a whole
// number that fits 32 bits, an asset is its resource path as a string); a field the records do not have
// is an error too, so a misspelt key never goes unnoticed. After reading, the content is checked against
// what the game relies on (unique names, 1 to 3 stars, targets of at least 1, a non-empty daily ladder,
// clips for every switched-on sound and music, ...).
//
// The first problem stops loading: the functions return false, leave `out` unchanged and put one line in
// `error` naming the field as a JSON pointer ("/achievements/3/scoreToReach: expected an integer"; "/"
// for the whole file), or fill a DataProblem with the two parts.
// Messages never quote text values from the file, so codes and ids cannot leak into logs. Nothing throws.

#include "config/Data.h"

#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace velmora {

// Where the first problem is (a JSON pointer, "/" for the whole file) and what it is.
struct DataProblem {
    std::string pointer;
    std::string message;
};

bool LoadData(const nlohmann::json& json, Data& out, std::string& error);
bool LoadData(const nlohmann::json& json, Data& out, DataProblem& problem);

// The same for a file of the resources folder `root`, read the safe way (platform/scene/ResourceFile.h).
bool LoadDataFile(const std::filesystem::path& root, const std::filesystem::path& file, Data& out,
                  DataProblem& problem);
// The same as one line that starts with the file's path ("<file>: <pointer>: <message>"), taking the
// file's own folder for the resources folder.
bool LoadDataFile(const std::filesystem::path& file, Data& out, std::string& error);

} // namespace velmora
