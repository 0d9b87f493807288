// ServiceSet::Create: the desktop's and headless's own services. The web build has its own (platform/web).
#include "platform/engine/ServiceSet.h"

#include "platform/services/CurlHttpClient.h"
#include "platform/services/SqlitePreferenceStore.h"
#include "platform/services/SystemReachability.h"
#include "platform/services/internal/PrintingOpener.h"
#include "platform/services/internal/XdgOpener.h"

namespace platform {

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
    http = std::make_unique<CurlHttpClient>();
    if (headless) {
        opener = std::make_unique<PrintingOpener>();
    } else {
        opener = std::make_unique<XdgOpener>(log);
    }
    return true;
}

} // namespace platform
