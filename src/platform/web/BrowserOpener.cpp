#include "platform/web/BrowserOpener.h"

#include "platform/services/internal/StoreLink.h"
#include "platform/web/internal/BrowserText.h"

#include <emscripten.h>

// clang-format off
// The browser's complaint handed over, or 0 when the tab was asked for.
EM_JS(int, VelmoraOpenTab, (const char* address), {
    try {
        window.open(UTF8ToString(address), "_blank", "noopener");
        return 0;
    } catch (e) {
        return Module.velmoraHand(String(e && e.message || e) || "refused");
    }
});
// clang-format on

namespace platform {

bool BrowserOpener::Open(const std::string& address) {
    const std::string target = StoreLink::WebAddress(address);
    if (!target.starts_with("http://") && !target.starts_with("https://")) {
        log.Error("Not opening " + target + ": only http and https addresses open in a tab");
        return false;
    }
    if (const std::string why = TakeBrowserText(VelmoraOpenTab(target.c_str())); !why.empty()) {
        log.Error("Could not open " + target + " in a new tab: " + why);
        return false;
    }
    return true;
}

} // namespace platform
