#include "platform/web/BrowserPage.h"

#include "platform/web/internal/BrowserText.h"

#include <SDL.h>
#include <emscripten.h>

// clang-format off
EM_JS(int, VelmoraIsOnline, (), {
    return Module.velmoraOnline ? 1 : 0;
});
EM_JS(int, VelmoraLanguage, (), {
    return Module.velmoraHand(typeof navigator !== "undefined" && navigator.language ? navigator.language : "");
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

std::string BrowserPage::Language() {
    return TakeBrowserText(VelmoraLanguage());
}

} // namespace platform

// The page's back button and gesture (history), pressed as the back key the desktop's window reads.
extern "C" EMSCRIPTEN_KEEPALIVE void VelmoraBackKey() {
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.state = SDL_PRESSED;
    down.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
    down.key.keysym.sym = SDLK_AC_BACK;
    SDL_PushEvent(&down);
    SDL_Event up = down;
    up.type = SDL_KEYUP;
    up.key.state = SDL_RELEASED;
    SDL_PushEvent(&up);
}
