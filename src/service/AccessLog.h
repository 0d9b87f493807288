#pragma once

#include <cstdio>
#include <mutex>
#include <string_view>

namespace service {

// The access log. Each of the server's loops gathers the lines of its requests and writes them here once
// per round, so a request costs no system call of its own; a write holds the log only for itself, so
// the lines of two loops never mix.
class AccessLog {
  public:
    explicit AccessLog(std::FILE* out) : out(out) {}
    AccessLog(const AccessLog&) = delete;
    AccessLog& operator=(const AccessLog&) = delete;

    // Writes whole lines and flushes them.
    void Write(std::string_view lines);

  private:
    std::FILE* out;
    std::mutex lock;
};

} // namespace service
