/*
 * Names numbered files and moves them up by one, ignoring filesystem errors so that a gap in the
 * series stops nothing.
 */
#include "platform/services/internal/NumberedFiles.h"

#include <string>
#include <system_error>

namespace platform {

std::filesystem::path NumberedFile(const std::filesystem::path& folder, std::string_view stem,
                                   std::string_view extension, int number) {
    std::string name(stem);
    if (number > 0) {
        name += '.';
        name += std::to_string(number);
    }
    name += extension;
    return folder / name;
}

void RotateNumberedFiles(const std::filesystem::path& folder, std::string_view stem,
                         std::string_view extension, int keepFiles) {
    keepFiles = keepFiles < 1 ? 1 : keepFiles;
    std::error_code ignored;
    std::filesystem::remove(NumberedFile(folder, stem, extension, keepFiles - 1), ignored);
    // Goes from the highest number down so that each target name is free: with keepFiles 5, 4 is
    // removed, 3 becomes 4, and finally 0 becomes 1.
    for (int number = keepFiles - 2; number >= 0; --number) {
        std::filesystem::rename(NumberedFile(folder, stem, extension, number),
                                NumberedFile(folder, stem, extension, number + 1), ignored);
    }
}

} // namespace platform
