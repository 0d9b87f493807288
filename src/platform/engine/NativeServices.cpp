// ServiceSet::Create: the desktop's and headless's own services. The web build has its own (platform/web).
#include "platform/engine/ServiceSet.h"

#include "platform/engine/Modules.h"
#include "platform/services/SqlitePreferenceStore.h"
#include "platform/services/SystemReachability.h"
#include "platform/services/internal/PrintingOpener.h"
#include "platform/services/internal/XdgOpener.h"

namespace platform {

namespace {

// HTTP made at the first request, loading libcurl then; a run that never goes online never maps it.
// Without the module every request fails as a network error, said once in the log.
class FirstUseHttpClient : public HttpClient {
  public:
    explicit FirstUseHttpClient(Log& log) : log(log) {}

    HttpRequest Get(const std::string& url) override {
        if (client == nullptr && failed.empty()) {
            std::string error;
            if (const HttpModule* module = Modules::Http(error)) {
                client = module->create();
            } else {
                failed = "HTTP is unavailable: " + error;
                log.Error(failed);
            }
        }
        if (client == nullptr) {
            HttpRequest request = HttpRequest::Pending();
            request.Finish({true, false, 0, failed, ""});
            return request;
        }
        return client->Get(url);
    }
    void Poll() override {
        if (client != nullptr) {
            client->Poll();
        }
    }
    void WaitForAll() override {
        if (client != nullptr) {
            client->WaitForAll();
        }
    }

  private:
    Log& log;
    std::unique_ptr<HttpClient> client;
    std::string failed;
};

} // namespace

bool ServiceSet::Create(const LaunchOptions& options, Log& log, bool headless, std::string& error) {
    auto system = std::make_unique<SystemReachability>();
    system->Override(options.online);
    systemReachability = system.get();
    reachability = std::move(system);
    if (!CreateShared(options, log, headless, error)) {
        return false; // before the store is opened: a bad option leaves no file behind
    }
    prefs = std::make_unique<SqlitePreferenceStore>(
        options.prefs.empty() ? SqlitePreferenceStore::DefaultPath() : std::filesystem::path(options.prefs),
        log);
    http = std::make_unique<FirstUseHttpClient>(log);
    if (headless) {
        opener = std::make_unique<PrintingOpener>();
    } else {
        opener = std::make_unique<XdgOpener>(log);
    }
    return true;
}

} // namespace platform
