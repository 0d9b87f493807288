#pragma once

#include "platform/services/Log.h"

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

enum class LogLevel { Info, Error };

// Records every line for tests.
class MemoryLog : public Log {
  public:
    struct Line {
        LogLevel level;
        std::string message;
    };

    void Info(std::string_view message) override { lines.push_back({LogLevel::Info, std::string(message)}); }
    void Error(std::string_view message) override {
        lines.push_back({LogLevel::Error, std::string(message)});
    }

    std::size_t Count(LogLevel level) const;
    // True when a line of that level contains `text`.
    bool Contains(LogLevel level, std::string_view text) const;
    // Every line as "INFO message" or "ERROR message", in order.
    std::vector<std::string> Texts() const;

    std::vector<Line> lines;
};

} // namespace platform
