#include "platform/sdl/internal/PackedPixels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace platform::test {
namespace {

// Packed and unpacked again, pixels come back as they were, and the sum of the packed words is the sum of
// the pixels' bytes (rasters kept on disk before are still taken).
TEST(PackedPixels, PixelsComeBackAsTheyWereAndTheirSumIsThatOfTheirBytes) {
    constexpr uint32_t A = 0xFF112233u;
    constexpr uint32_t B = 0x80445566u;
    constexpr uint32_t C = 0x00000000u;
    struct Case {
        const char* what;
        int width;
        std::vector<uint32_t> pixels;
    };
    const Case cases[] = {
        {"one pixel", 1, {A}},
        {"one run", 4, std::vector<uint32_t>(12, A)},
        {"lone pixels", 3, {A, B, C, B, A, C}},
        {"runs and lone pixels, a run across rows", 5, {A, A, A, A, B, B, B, B, B, C, A, A, A, C, C}},
        {"an odd count ending in a run", 7, {B, A, A, A, A, A, A}},
        {"two of a kind are not a run", 2, {A, A, B, B, C, C}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint32_t> words = PackPixels(c.pixels.data(), c.pixels.size());
        EXPECT_EQ(PackedPixelCount(words), c.pixels.size());
        const int height = static_cast<int>(c.pixels.size()) / c.width;
        // Into rows with room to spare, as a texture's pitch may have.
        const int stride = c.width + 3;
        std::vector<uint32_t> rows(static_cast<size_t>(stride * height), 0xDEADBEEFu);
        ASSERT_TRUE(UnpackPixels(words, rows.data(), c.width, height, stride * 4));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < stride; ++x) {
                const uint32_t expected = x < c.width ? c.pixels[y * c.width + x] : 0xDEADBEEFu;
                EXPECT_EQ(rows[y * stride + x], expected) << x << "," << y;
            }
        }
        EXPECT_EQ(
            PackedChecksum(words),
            PixelChecksum(reinterpret_cast<const unsigned char*>(c.pixels.data()), c.pixels.size() * 4));
        EXPECT_FALSE(UnpackPixels(words, rows.data(), c.width, height + 1, stride * 4)); // too few
    }
    EXPECT_LT(PackPixels(std::vector<uint32_t>(1000, A).data(), 1000).size(), 3u);
}

TEST(PackedPixels, WordsThatAreNotWellFormedMakeNoPixels) {
    const std::vector<std::vector<uint32_t>> bad = {
        {0x80000003u},             // a run without its pixel
        {3u, 1u, 2u},              // three literal pixels promised, two given
        {0u},                      // a count of none
        {0x80000000u, 5u},         // a run of none
        {2u, 1u, 2u, 0x80000004u}, // a good start, then a run cut off
    };
    for (const auto& words : bad) {
        EXPECT_EQ(PackedPixelCount(words), 0u);
        uint32_t pixels[16] = {};
        EXPECT_FALSE(UnpackPixels(words, pixels, 2, 1, 8));
    }
}

TEST(PackedPixels, AScanTellsWhetherEveryPixelIsOpaqueAndWhetherAllAreOne) {
    constexpr uint32_t Alpha = 0xFF000000u;
    struct Case {
        std::vector<uint32_t> pixels;
        bool opaque;
        bool solid;
    };
    const Case cases[] = {
        {{0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu}, true, true},
        {{0x800000FFu, 0x800000FFu, 0x800000FFu}, false, true},
        {{0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFF00FF00u}, true, false},
        {{0xFF0000FFu, 0x7F0000FFu, 0xFF0000FFu}, false, false},
    };
    for (const Case& c : cases) {
        const PackedScan scan = ScanPacked(PackPixels(c.pixels.data(), c.pixels.size()), Alpha);
        EXPECT_EQ(scan.opaque, c.opaque);
        EXPECT_EQ(scan.solid, c.solid);
        if (c.solid) {
            EXPECT_EQ(scan.pixel, c.pixels[0]);
        }
    }
}

} // namespace
} // namespace platform::test
