#pragma once

#include "platform/services/Log.h"

#include <functional>
#include <iosfwd>

namespace platform {

// Scripted-play log: one line per message, "[t=12.345] INFO message" or "[t=12.345] ERROR message", the
// time being game seconds with three decimals. Each line is flushed so output interleaves with other
// printers in order.
class HeadlessLog : public Log {
  public:
    explicit HeadlessLog(std::function<double()> gameSeconds);
    HeadlessLog(std::function<double()> gameSeconds, std::ostream& out);

    void Info(std::string_view message) override;
    void Error(std::string_view message) override;

  private:
    void Write(std::string_view level, std::string_view message);

    std::function<double()> gameSeconds;
    std::ostream& out;
};

} // namespace platform
