#pragma once

#include "platform/engine/LaunchOptions.h"

namespace platform {

// Runs the game in a window until it quits; returns the process exit status (0 normal end, 2 bad data).
int RunDesktop(const LaunchOptions& options);

} // namespace platform
