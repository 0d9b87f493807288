#pragma once

#include <string_view>

namespace platform {

// The log at information and error level.
class Log {
  public:
    virtual ~Log() = default;
    virtual void Info(std::string_view message) = 0;
    virtual void Error(std::string_view message) = 0;
};

} // namespace platform
