#pragma once

#include "platform/services/Log.h"

namespace platform {

// The web game's log: each line on the browser's console ("INFO message", "ERROR message"; errors as
// console errors), markup stripped, so that a page or a test reading the console sees the desktop's lines.
class WebLog : public Log {
  public:
    void Info(std::string_view message) override;
    void Error(std::string_view message) override;
};

} // namespace platform
