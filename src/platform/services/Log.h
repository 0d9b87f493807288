#pragma once

#include <string_view>

namespace platform {

// The engine's log at information and error level. Messages are passed on exactly as given.
class Log {
  public:
    virtual ~Log() = default;
    virtual void Info(std::string_view message) = 0;
    virtual void Error(std::string_view message) = 0;
};

} // namespace platform
