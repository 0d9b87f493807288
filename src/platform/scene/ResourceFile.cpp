/*
 * Opens a resource file after checking its path, kind and size, then reads it by offset. The path
 * check works on text alone, while the kind is checked once by name and again on the open
 * descriptor. The size noted by Open bounds what Read returns, so Open must succeed before Read.
 * The free functions at the end chain both steps for a whole file.
 */
#include "platform/scene/ResourceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

// Exact multiples of 1 MiB are shortened: 67108864 gives "64 MiB", while 1000 stays "1000 bytes".
std::string Amount(uint64_t bytes) {
    return bytes % (uint64_t{1} << 20) == 0 ? std::to_string(bytes >> 20) + " MiB"
                                            : std::to_string(bytes) + " bytes";
}

} // namespace

// Both paths are made absolute and normalized as text, so links are not followed. With root
// "/res", "/res/a/../b.json" becomes "b.json" and passes; "/res2/x" becomes "../res2/x" and is
// refused, which a plain prefix comparison would miss. The root itself gives "." and is refused
// too.
bool ResourceFile::Inside(const std::filesystem::path& root, const std::filesystem::path& file) {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::absolute(root, ec).lexically_normal();
    const std::filesystem::path full = std::filesystem::absolute(file, ec).lexically_normal();
    if (ec) {
        return false;
    }
    const std::filesystem::path rel = full.lexically_relative(base);
    return !rel.empty() && rel != "." && *rel.begin() != "..";
}

ResourceFile::~ResourceFile() {
    if (fd >= 0) {
        ::close(fd);
    }
}

bool ResourceFile::Open(const std::filesystem::path& root, const std::filesystem::path& file,
                        std::string& why, uint64_t limit) {
    if (!Inside(root, file)) {
        why = "outside the resources folder";
        return false;
    }
    return Open(file, why, limit);
}

bool ResourceFile::Open(const std::filesystem::path& file, std::string& why, uint64_t limit) {
    // Looked at before opening: opening a FIFO waits for a writer, and a device may do anything.
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        why = "cannot open the file";
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        why = "not a regular file";
        return false;
    }
    // O_NONBLOCK keeps a file swapped for a FIFO after the check from blocking; fstat then tells.
    fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        why = "cannot open the file";
        return false;
    }
    // The descriptor now pins one file, so this kind and the size below describe what Read will
    // see, whatever happens to the name. On failure the descriptor stays in fd and the destructor
    // closes it.
    if (!S_ISREG(info.st_mode)) {
        why = "not a regular file";
        return false;
    }
    if (static_cast<uint64_t>(info.st_size) > limit) {
        why = "larger than " + Amount(limit);
        return false;
    }
    size = static_cast<uint64_t>(info.st_size);
    return true;
}

// An offset at or past the end is a success with empty output; only an unopened file fails there.
// That test also keeps size - offset from wrapping. With size 10, offset 8 and count 5, two bytes
// are read. pread takes its own offset, so calls do not disturb each other.
bool ResourceFile::Read(uint64_t offset, size_t count, std::string& out) const {
    out.clear();
    if (fd < 0 || offset >= size) {
        return fd >= 0;
    }
    // Never past the size seen at opening: a file that grows meanwhile is read as it was.
    count = static_cast<size_t>(std::min<uint64_t>(count, size - offset));
    out.resize(count);
    size_t done = 0;
    while (done < count) {
        ssize_t n = ::pread(fd, out.data() + done, count - done, static_cast<off_t>(offset + done));
        // A signal interrupted the call before it read anything, so the same range is asked for
        // again.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            out.resize(done);
            return n == 0; // a file that shrank reads short; an error fails
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

namespace {
bool ReadWhole(ResourceFile& in, std::string& bytes, std::string& why) {
    if (!in.Read(0, static_cast<size_t>(in.Size()), bytes)) {
        why = "cannot read the file";
        return false;
    }
    return true;
}
} // namespace

// The read runs only if Open succeeded, so why keeps the first failure. The local object closes
// the file on return.
bool ReadResourceFile(const std::filesystem::path& root, const std::filesystem::path& file,
                      std::string& bytes, std::string& why, uint64_t limit) {
    ResourceFile in;
    return in.Open(root, file, why, limit) && ReadWhole(in, bytes, why);
}

bool ReadResourceFile(const std::filesystem::path& file, std::string& bytes, std::string& why,
                      uint64_t limit) {
    ResourceFile in;
    return in.Open(file, why, limit) && ReadWhole(in, bytes, why);
}

} // namespace platform
