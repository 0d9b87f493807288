#pragma once

#include <string>

namespace platform {

// The text or bytes the page's script last handed over (Module.velmoraHand), `length` bytes long.
std::string TakeBrowserText(int length);

} // namespace platform
