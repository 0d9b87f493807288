#pragma once

#include <filesystem>
#include <string>

namespace platform {

class Engine;
class Resources;

// Audio clips are WAV or OGG files named by resource path ("Audio/Music/Menu"; the extension may be
// left out, then ".ogg" is looked for before ".wav"). A clip named ".wav" or ".ogg" whose file is not
// there plays the same name in the other format ("Audio/Music/Menu.wav" finds "Menu.ogg").
class AudioClip {
  public:
    // The clip's file; an empty path when the clip's path leads out of the resources folder.
    static std::filesystem::path File(const Resources& resources, const std::string& clip);
    // Length in seconds (cached); 0 when the file is missing or unreadable, or still on its way
    // (Resources::Expect), which is no error.
    static float Length(Engine& engine, const std::string& clip);
    // Whether the clip's file is still on its way.
    static bool Coming(Engine& engine, const std::string& clip);
    // Length in seconds read from the file's headers: a PCM WAV's data size, or an Ogg Vorbis/Opus
    // stream's last granule position. -1 when the file is not one of those, or not a regular file within
    // the size cap (platform/scene/ResourceFile.h).
    static double LengthOfFile(const std::filesystem::path& file);
    // LengthOfFile, read once per file and engine (the running engine's resources hold the cache).
    static double CachedLengthOfFile(const std::filesystem::path& file);
};

} // namespace platform
