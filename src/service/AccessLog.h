#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace service {

// The access log: request threads append lines to a buffer and one thread writes it out every 100 ms,
// so no request waits for the disk or for another request's write. The buffer holds at most 4 MiB; lines
// past that are counted and the count is logged in their place.
class AccessLog {
  public:
    explicit AccessLog(std::FILE* out);
    ~AccessLog(); // writes what is left
    AccessLog(const AccessLog&) = delete;
    AccessLog& operator=(const AccessLog&) = delete;

    void Write(std::string_view line);

  private:
    void Run();

    static constexpr std::size_t maxPending = std::size_t{4} << 20;

    std::FILE* out;
    std::mutex lock;
    std::condition_variable wake;
    std::string pending;
    std::size_t dropped = 0;
    bool stopping = false;
    std::thread writer;
};

} // namespace service
