/*
 * Fills a ServiceSet for a game running in a browser page. Launch options take precedence, and the
 * page answers what they leave open. Reachability is chosen before CreateShared runs and the
 * browser-backed services are added after it, so a failure there returns before any of those are
 * made.
 */
#include "platform/web/WebServices.h"

#include "platform/services/FixedReachability.h"
#include "platform/web/BrowserOpener.h"
#include "platform/web/BrowserPage.h"
#include "platform/web/FetchHttpClient.h"
#include "platform/web/IndexedDbPreferenceStore.h"
#include "platform/web/WebKeyboard.h"

namespace platform {

namespace {

// Asks the page on each call, so a change of connection during play shows at the next query.
class BrowserReachability : public Reachability {
  public:
    bool IsReachable() override { return BrowserPage::IsOnline(); }
};

} // namespace

bool CreateWebServices(ServiceSet& set, const LaunchOptions& options, Log& log, std::string& error) {
    if (options.online) {
        set.reachability = std::make_unique<FixedReachability>(*options.online);
    } else {
        set.reachability = std::make_unique<BrowserReachability>();
    }
    if (!set.CreateShared(options, log, false, error)) {
        return false;
    }
    set.prefs = std::make_unique<IndexedDbPreferenceStore>(log);
    set.http = std::make_unique<FetchHttpClient>();
    set.opener = std::make_unique<BrowserOpener>(log);
    // An address named in the options must not be replaced by the one beside the page.
    if (options.leaderboard.empty()) {
        set.leaderboardUrl = BrowserPage::Resolve("leaderboard/");
    }
    set.keyboard = std::make_unique<WebKeyboard>();
    set.touchScreen = WebKeyboard::TouchScreen();
    if (options.language.empty()) {
        set.systemLanguage = BrowserPage::Language(); // navigator.language: "de-DE", "pt-BR"
    }
    return true;
}

} // namespace platform
