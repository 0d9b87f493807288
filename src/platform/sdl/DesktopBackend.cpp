#include "platform/sdl/DesktopBackend.h"

#include <cstdio>

namespace platform {

// Stands in until the SDL backend lands; the windowed game replaces this whole file.
int RunDesktop(const LaunchOptions& /*options*/) {
    std::fputs("velmora: desktop backend not built yet; run with --headless\n", stderr);
    return 2;
}

} // namespace platform
