#include "platform/web/WebServices.h"

#include "platform/services/FixedReachability.h"
#include "platform/services/MemoryPreferenceStore.h"
#include "platform/web/WebKeyboard.h"

namespace platform {

namespace {

class NoHttpClient : public HttpClient {
  public:
    HttpRequest Get(const std::string&) override { return HttpRequest(); } // a finished, failed request
    void Poll() override {}
};

class LoggingOpener : public AddressOpener {
  public:
    explicit LoggingOpener(Log& log) : log(log) {}
    // Nothing opens the address yet: the game hears so, and pays nothing for it.
    bool Open(const std::string& address) override {
        log.Info("Open address: " + address);
        return false;
    }

  private:
    Log& log;
};

} // namespace

bool CreateWebServices(ServiceSet& set, const LaunchOptions& options, Log& log, std::string& error) {
    set.reachability = std::make_unique<FixedReachability>(options.online.value_or(false));
    if (!set.CreateShared(options, log, false, error)) {
        return false;
    }
    set.prefs = std::make_unique<MemoryPreferenceStore>();
    set.http = std::make_unique<NoHttpClient>();
    set.opener = std::make_unique<LoggingOpener>(log);
    set.keyboard = std::make_unique<WebKeyboard>();
    set.touchScreen = WebKeyboard::TouchScreen();
    return true;
}

} // namespace platform
