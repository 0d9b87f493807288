// Names in any script: characters the main font lacks come from the fallback fonts, on the same line.
#include "platform/sdl/TextRenderer.h"
#include "platform/services/MemoryLog.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace platform::test {
namespace {

const char* kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

class TextFallbackTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(TTF_Init(), 0);
        target = SDL_CreateRGBSurfaceWithFormat(0, 400, 100, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(target);
        ASSERT_NE(renderer, nullptr);
        for (const auto& font : TextRenderer::SystemFallbacks()) {
            ASSERT_TRUE(std::filesystem::is_regular_file(font.regular))
                << font.regular << " is missing: tools/setup installs it";
        }
    }
    void TearDown() override {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
        TTF_Quit();
    }
    // Draws a block at the top-left of the target and counts its pixels that are neither white nor grey
    // (colour: the emoji) and those that are dark (the letters), over the columns [x0, x1).
    struct Ink {
        int coloured = 0;
        int dark = 0;
    };
    Ink Draw(const TextRenderer::Block& block, int x0, int x1) {
        SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
        SDL_RenderClear(renderer);
        SDL_Rect dst{0, 0, block.width, block.height};
        SDL_RenderCopy(renderer, block.texture, nullptr, &dst);
        Ink ink;
        for (int y = 0; y < block.height && y < target->h; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(target->pixels) +
                                                              y * target->pitch);
            for (int x = x0; x < x1 && x < target->w; ++x) {
                const int r = static_cast<int>(row[x] >> 16 & 0xFF);
                const int g = static_cast<int>(row[x] >> 8 & 0xFF);
                const int b = static_cast<int>(row[x] & 0xFF);
                ink.coloured += std::max({r, g, b}) - std::min({r, g, b}) > 80 ? 1 : 0;
                ink.dark += r + g + b < 200 ? 1 : 0;
            }
        }
        return ink;
    }

    MemoryLog log;
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
};

TEST_F(TextFallbackTest, ANameWithCjkAndAnEmojiTakesEachFromAFontThatHasItOnTheSameLine) {
    TextRenderer texts(renderer, log, kRegular, kBold, TextRenderer::SystemFallbacks());
    const std::string name = "Zo\u00eb \u674e\u660e\U0001F697";
    for (bool bold : {false, true}) {
        SCOPED_TRACE(bold ? "bold" : "regular");
        const auto runs = texts.Runs(name, bold, 24);
        ASSERT_EQ(runs.size(), 3u);
        EXPECT_EQ(runs[0].text, "Zo\u00eb ");
        EXPECT_EQ(runs[0].face, 0); // the main font has the accent
        EXPECT_EQ(runs[1].text, "\u674e\u660e");
        EXPECT_EQ(runs[1].face, 1); // CJK
        EXPECT_EQ(runs[2].text, "\U0001F697");
        EXPECT_EQ(runs[2].face, 2); // colour emoji
        for (const auto& run : runs) {
            EXPECT_GT(run.width, 10) << run.text;
        }
        // The emoji's bitmaps (136 pixels) are shrunk to the line: about a letter box wide.
        EXPECT_GT(runs[2].width, 20);
        EXPECT_LT(runs[2].width, 40);
    }

    TextRenderer::Request r;
    r.pixelSize = 24;
    r.rich = false;
    r.color = {0.1f, 0.1f, 0.1f, 1.0f};
    r.text = "Zoe";
    const auto* latin = texts.Render(r);
    ASSERT_NE(latin, nullptr);
    const int lineHeight = latin->height;
    r.text = name;
    const auto* mixed = texts.Render(r);
    ASSERT_NE(mixed, nullptr);
    EXPECT_EQ(mixed->height, lineHeight); // the row keeps its height
    const auto runs = texts.Runs(name, false, 24);
    const int cjkStart = runs[0].width;
    const int emojiStart = cjkStart + runs[1].width;
    const Ink letters = Draw(*mixed, 0, cjkStart);
    const Ink cjk = Draw(*mixed, cjkStart, emojiStart);
    const Ink emoji = Draw(*mixed, emojiStart, mixed->width);
    EXPECT_GT(letters.dark, 40);
    EXPECT_EQ(letters.coloured, 0);
    EXPECT_GT(cjk.dark, 60); // strokes, not an empty gap
    EXPECT_EQ(cjk.coloured, 0);
    EXPECT_GT(emoji.coloured, 80); // the red car keeps its colours in dark text
    // Two lines of mixed text are two rows of the same height.
    const std::string twice = name + "\n" + name;
    r.text = twice;
    EXPECT_EQ(texts.Render(r)->height, 2 * lineHeight);
    EXPECT_TRUE(log.Texts().empty()) << log.Texts().front();
}

TEST_F(TextFallbackTest, ACharacterNoFontHasIsAFaintPlaceholderAndMissingFallbacksAreLoggedOnce) {
    struct Case {
        const char* what;
        std::vector<TextRenderer::FallbackFont> fallbacks;
        std::string text;
        std::vector<int> faces;
        size_t logLines;
    };
    const Case cases[] = {
        // U+0378 is assigned to nothing: no font has it.
        {"unassigned", TextRenderer::SystemFallbacks(), "A\u0378B", {0, -1, 0}, 0},
        // The emoji selector asks for the colour picture though the main font has a black heart; a
        // keycap's marks stay with their digit.
        {"selector", TextRenderer::SystemFallbacks(), "\u2764\ufe0f1\ufe0f\u20e3", {2}, 0},
        // Without the fallback fonts the name still draws in one row, placeholders for what is missing.
        {"no fallbacks",
         {{"/nowhere/Cjk.ttc", ""}, {"/nowhere/Emoji.ttf", ""}},
         "Zo\u674e\U0001F697",
         {0, -1},
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.lines.clear();
        TextRenderer texts(renderer, log, kRegular, kBold, c.fallbacks);
        const auto runs = texts.Runs(c.text, false, 24);
        std::vector<int> faces;
        for (const auto& run : runs) {
            faces.push_back(run.face);
            EXPECT_GT(run.width, 0);
        }
        EXPECT_EQ(faces, c.faces);
        for (const auto& run : runs) {
            if (run.face < 0) {
                EXPECT_EQ(run.text.find("\u25cc"), 0u); // the dotted circle, a letter wide
                EXPECT_LT(run.width, 24 * static_cast<int>(run.text.size() / 3));
            }
        }
        TextRenderer::Request r;
        r.pixelSize = 24;
        r.text = c.text;
        const auto* block = texts.Render(r);
        ASSERT_NE(block, nullptr);
        r.text = "Zo";
        EXPECT_EQ(block->height, texts.Render(r)->height);
        texts.Render(r);
        EXPECT_EQ(log.Texts().size(), c.logLines); // a missing font once, not once a text
    }
}

TEST_F(TextFallbackTest, AFallbackFontThatArrivesLaterIsUsedOnceRetried) {
    const auto dir = std::filesystem::temp_directory_path() / ("velmora-fonts-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto later = dir / "Emoji.ttf";
    TextRenderer texts(renderer, log, kRegular, kBold, {{later, ""}});
    const std::string car = "\U0001F697";
    EXPECT_EQ(texts.Runs(car, false, 24).front().face, -1); // not there yet: the placeholder
    std::filesystem::copy_file(TextRenderer::SystemFallbacks().back().regular, later);
    EXPECT_EQ(texts.Runs(car, false, 24).front().face, -1); // not looked for again on its own
    texts.RetryFallbacks();
    EXPECT_EQ(texts.Runs(car, false, 24).front().face, 1);
    std::filesystem::remove_all(dir);
    EXPECT_EQ(log.Texts().size(), 1u); // the missing font, once
}

} // namespace
} // namespace platform::test
