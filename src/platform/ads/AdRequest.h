#pragma once

namespace platform {

// A request for an ad. The game asks for ads without options: no keywords, test devices or extras.
struct AdRequest {};

} // namespace platform
