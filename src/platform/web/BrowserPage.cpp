#include "platform/web/BrowserPage.h"

#include "platform/web/internal/BrowserText.h"

#include <emscripten.h>

// clang-format off
EM_JS(int, VelmoraIsOnline, (), {
    return Module.velmoraOnline ? 1 : 0;
});
EM_JS(int, VelmoraResolve, (const char* relative), {
    return Module.velmoraHand(new URL(UTF8ToString(relative), location.href).href);
});
// clang-format on

namespace platform {

bool BrowserPage::IsOnline() {
    return VelmoraIsOnline() != 0;
}

std::string BrowserPage::Resolve(const std::string& relative) {
    return TakeBrowserText(VelmoraResolve(relative.c_str()));
}

} // namespace platform
