#pragma once
// 32-bit pixels packed for flat art, which is long runs of one colour: a word with the top bit set and a
// count is a run of the pixel that follows, one without it a count of pixels that follow as they are.
// Sprites pack to a tenth or so of their size, so rasters are kept packed and unpacked when drawn.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

std::vector<uint32_t> PackPixels(const uint32_t* pixels, size_t count);
// How many pixels the words make; 0 when they are not well formed.
size_t PackedPixelCount(const std::vector<uint32_t>& words);
// Writes the pixels as rows of `width`, `pitch` bytes apart; false (nothing written) unless the words
// make exactly `width` x `height` pixels.
bool UnpackPixels(const std::vector<uint32_t>& words, uint32_t* pixels, int width, int height, int pitch);

// A cheap sum that still catches a torn or flipped file, of the pixels' bytes (in memory order) and of
// the pixels that packed words make (the same sum).
uint64_t PixelChecksum(const unsigned char* bytes, size_t size);
uint64_t PackedChecksum(const std::vector<uint32_t>& words);

// What packed pixels say of a raster: whether every pixel is fully opaque (all of `alphaMask` set) and
// whether all are the same (`pixel`).
struct PackedScan {
    bool opaque = false;
    bool solid = false;
    uint32_t pixel = 0;
};
PackedScan ScanPacked(const std::vector<uint32_t>& words, uint32_t alphaMask);

} // namespace platform
