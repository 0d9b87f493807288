#pragma once

#include <filesystem>
#include <string_view>

namespace platform {

// Files of successive launches side by side: number 0 is "<stem><extension>" (this launch's), n is
// "<stem>.<n><extension>" ("velmora.log", "velmora.1.log" for the launch before, ...).
std::filesystem::path NumberedFile(const std::filesystem::path& folder, std::string_view stem,
                                   std::string_view extension, int number);

// Moves each file up one number so that, with the new file about to be written, `keepFiles` remain: the
// oldest is dropped. Files that are missing or cannot be moved are left as they are.
void RotateNumberedFiles(const std::filesystem::path& folder, std::string_view stem,
                         std::string_view extension, int keepFiles);

} // namespace platform
