#pragma once

#include "platform/engine/LaunchOptions.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The game's command line. Options take their value as the next argument or after '='
// ("--seed 7", "--seed=7"); a later option overrides an earlier one (so "--online --offline" is offline).
class CommandLine {
  public:
    // The range of --screen's sides, in pixels.
    static constexpr int kMinScreenSide = 16;
    static constexpr int kMaxScreenSide = 4096;

    // Parses the arguments after the program name into `out`; `defaultResources` stands when no
    // --resources is given. Returns false with a one-line reason in `error` on a bad argument. --help stops
    // the parse: what follows it is not checked.
    static bool Parse(const std::vector<std::string>& args, const std::filesystem::path& defaultResources,
                      LaunchOptions& out, std::string& error);

    // The --help text.
    static std::string Usage();
    // The game's version ("0.1").
    static std::string Version();
    // The scenes in the resources folder, sorted ("Drive", "Velmora", ...).
    static std::vector<std::string> SceneNames(const std::filesystem::path& resources);
    // False, with "no scene ... ; the scenes: ..." in `error`, when the resources folder has no file for
    // the scene asked for.
    static bool CheckScene(const LaunchOptions& options, std::string& error);

    // The folder of the running executable (/proc/self/exe; the folder of `argv0` when that fails).
    static std::filesystem::path ExecutableFolder(const char* argv0);

    // True when `text` is "YYYY-MM-DD HH:MM:SS" naming a real date and time of day.
    static bool IsDateTime(std::string_view text);
    // A language code or locale: 1 to 40 of letters, digits, '-', '_', '.' and '@', starting with a letter.
    static bool IsLanguageTag(std::string_view text);
};

} // namespace platform
