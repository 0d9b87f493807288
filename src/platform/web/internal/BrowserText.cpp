/*
 * Moves bytes left by the page's script in Module.velmoraOut into a C++ string and empties that
 * buffer afterwards.
 */
#include "platform/web/internal/BrowserText.h"

#include <emscripten.h>

// clang-format off
EM_JS(void, VelmoraCopyOut, (char* target), {
    HEAPU8.set(Module.velmoraOut, target);
    Module.velmoraOut = new Uint8Array(0);
});
// clang-format on

namespace platform {

std::string TakeBrowserText(int length) {
    if (length <= 0) {
        return {};
    }
    // Sized before the call because the script writes straight into this storage; velmoraOut must
    // hold no more than `length` bytes.
    std::string text(static_cast<std::size_t>(length), '\0');
    VelmoraCopyOut(text.data());
    return text;
}

} // namespace platform
