#pragma once

#include "platform/services/Log.h"

#include <functional>
#include <string>
#include <string_view>

namespace platform::headless {

// The log of headless play: every line goes to the output as "[t=SECONDS.mmm] INFO message" or
// "[t=SECONDS.mmm] ERROR message", with the game time at three decimals and the message exactly as logged.
class ScriptLog : public Log {
  public:
    using Writer = std::function<void(std::string_view line)>;
    using Clock = std::function<double()>;

    explicit ScriptLog(Writer write) : write(std::move(write)) {}

    // Where the game time comes from (the engine, once it exists); 0 until set.
    void SetClock(Clock gameTime) { clock = std::move(gameTime); }

    void Info(std::string_view message) override { Write("INFO", message); }
    void Error(std::string_view message) override { Write("ERROR", message); }

    // "[t=1.250] INFO message" for a line logged at game time 1.25 s.
    static std::string Format(double time, std::string_view level, std::string_view message);

  private:
    void Write(std::string_view level, std::string_view message);

    Writer write;
    Clock clock;
};

} // namespace platform::headless
