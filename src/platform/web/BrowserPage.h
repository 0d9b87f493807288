#pragma once

#include <string>

namespace platform {

// What the engine asks of the page it runs in.
class BrowserPage {
  public:
    // navigator.onLine, kept current by the window's online and offline events.
    static bool IsOnline();
    // `relative` resolved against the page's own address ("leaderboard/" on https://host/game/ is
    // https://host/game/leaderboard/).
    static std::string Resolve(const std::string& relative);
};

} // namespace platform
