#pragma once

#include <string>

namespace platform {

// What the engine asks of the page it runs in. The page's script calls back the other way too:
// VelmoraBackKey() (the back button, see web/page.js) pushes the back key into SDL's event queue.
class BrowserPage {
  public:
    // navigator.onLine, kept current by the window's online and offline events.
    static bool IsOnline();
    // `relative` resolved against the page's own address ("leaderboard/" on https://host/game/ is
    // https://host/game/leaderboard/).
    static std::string Resolve(const std::string& relative);
    // navigator.language, the browser's language ("de-DE"); empty when the browser does not say.
    static std::string Language();
};

} // namespace platform
