#pragma once

#include "platform/scene/Types.h"

#include <string_view>

namespace platform {

// Every raster made from art, by the window, the headless screenshots, the web build and the build's
// own tools, is at most this many pixels a side: a sprite may declare any size in a few bytes.
inline constexpr int kMaxRasterSide = 4096;

struct RasterSize {
    int width = 1;
    int height = 1;
};

// The pixels to rasterise art drawn `width` x `height` pixels large at: whole pixels up (a hair under a
// whole pixel counts as it), at least 1, and art larger than kMaxRasterSide on a side scaled down whole,
// keeping its shape, to fit. The one place that sizes a raster.
RasterSize CappedRasterSize(float width, float height);

// An SVG's own size in units, read from its root element (width and height, plain or in px, else the
// viewBox), whole units up, without rasterising it: false when it declares none that can be used.
bool SvgDeclaredSize(std::string_view text, Vec2& size);

} // namespace platform
