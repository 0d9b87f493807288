#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace platform {

// The most any one file of the resources folder may hold; the longest music track is under 8 MiB.
inline constexpr uint64_t kMaxResourceFileBytes = uint64_t{64} << 20;

// One file of the resources folder, opened for reading the safe way. Every read of a resource (data,
// sprite, audio, font) goes through it, so that bad data can neither hang nor exhaust the game:
//  - the path must lie inside the folder: an absolute path or ".." that leads out of it is refused;
//    a symbolic link inside the folder may point anywhere, but must end at a regular file;
//  - only a regular file is opened: never a folder, FIFO, socket or device (so nothing blocks);
//  - it holds at most `limit` bytes.
// `why` then says what is wrong, as data errors put it: "cannot open the file" (missing or unreadable),
// "not a regular file", "outside the resources folder", "larger than 64 MiB".
class ResourceFile {
  public:
    ResourceFile() = default;
    ~ResourceFile();
    ResourceFile(const ResourceFile&) = delete;
    ResourceFile& operator=(const ResourceFile&) = delete;

    bool Open(const std::filesystem::path& root, const std::filesystem::path& file, std::string& why,
              uint64_t limit = kMaxResourceFileBytes);
    // The same for a file whose path was already checked to lie inside (Inside, AudioClip::File).
    bool Open(const std::filesystem::path& file, std::string& why, uint64_t limit = kMaxResourceFileBytes);
    // Whether `file`, taken as written, lies below `root` (an absolute path or ".." may lead out).
    static bool Inside(const std::filesystem::path& root, const std::filesystem::path& file);
    uint64_t Size() const { return size; }
    // Reads up to `count` bytes from `offset` (fewer at the end of the file); false on a read error.
    bool Read(uint64_t offset, size_t count, std::string& out) const;

  private:
    int fd = -1;
    uint64_t size = 0;
};

// Reads a whole file through ResourceFile; false with `why` as above, or "cannot read the file".
bool ReadResourceFile(const std::filesystem::path& root, const std::filesystem::path& file,
                      std::string& bytes, std::string& why, uint64_t limit = kMaxResourceFileBytes);
// The same for a file whose path was already checked to lie inside.
bool ReadResourceFile(const std::filesystem::path& file, std::string& bytes, std::string& why,
                      uint64_t limit = kMaxResourceFileBytes);

} // namespace platform
