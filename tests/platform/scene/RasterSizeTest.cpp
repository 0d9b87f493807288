#include "platform/scene/RasterSize.h"

#include "tests/platform/services/TempFolder.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <string>

namespace platform::test {
namespace {

TEST(RasterSize, ArtLargerThanTheCapIsScaledDownWholeAndNothingIsBelowAPixel) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float width, height;
        int w, h;
    };
    const Case cases[] = {
        {1280.0f, 720.0f, 1280, 720},
        {1279.995f, 32.4f, 1280, 33}, // a hair under a whole pixel counts as it; else whole pixels up
        {4096.0f, 4096.0f, 4096, 4096},
        {20000.0f, 20000.0f, 4096, 4096},
        {40000.0f, 100.0f, 4096, 11}, // the shape is kept
        {50.0f, 1e30f, 1, 4096},
        {0.0f, -3.0f, 1, 1},
        {std::nanf(""), inf, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const RasterSize size = CappedRasterSize(c.width, c.height);
        EXPECT_EQ(size.width, c.w);
        EXPECT_EQ(size.height, c.h);
    }
}

// The sprite preview tool that the build makes rasterises through the same rule: 100 bytes that declare
// 20000 x 20000 px (1.6 GB at their own size) come out at the cap.
TEST(RasterSize, ThePreviewToolRasterisesAHugeDeclaredSvgAtTheCap) {
    TempFolder folder;
    std::ofstream(folder / "Huge.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="20000" height="20000"><rect width="9" height="9"/></svg>)";
    const std::string command = std::string(VELMORA_BINARY_DIR "/tools/velmora_svgpreview render ") +
                                (folder / "Huge.svg").string() + " " + (folder / "Huge.png").string() + " 2";
    FILE* tool = popen(command.c_str(), "r");
    ASSERT_NE(tool, nullptr);
    std::string output;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, tool) != nullptr) {
        output += buffer;
    }
    EXPECT_EQ(pclose(tool), 0) << output;
    EXPECT_NE(output.find("(4096 x 4096)"), std::string::npos) << output;
    SDL_Surface* png = IMG_Load((folder / "Huge.png").c_str());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, 4096);
    EXPECT_EQ(png->h, 4096);
    SDL_FreeSurface(png);
}

} // namespace
} // namespace platform::test
