/*
 * Holds the portable number routines against the standard library's to_chars and from_chars.
 * Floats are written as text, read back and compared bit for bit, and the count of significant
 * digits may not exceed the standard's. For reading, a list of valid, malformed and out-of-range
 * texts must be accepted or refused just as from_chars does, with equal values where accepted.
 */
#include "platform/engine/NumberText.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

namespace platform::test {
namespace {

// The significant digits of a number's text: "-1.50e+03" -> "15".
std::string Digits(const std::string& text) {
    // The sign, the point and zeros in front are skipped, and the exponent ends the scan. Zero
    // therefore gives an empty string.
    std::string digits;
    for (char c : text) {
        if (c == 'e' || c == 'E') {
            break;
        }
        if (c >= '0' && c <= '9' && !(digits.empty() && c == '0')) {
            digits += c;
        }
    }
    // Zeros at the end only carry size: "100000" and "1e+05" both come down to "1", so the two
    // notations compare fairly.
    while (!digits.empty() && digits.back() == '0') {
        digits.pop_back();
    }
    return digits;
}

// The web build's float text reads back exactly, with no more digits than the standard library's (which
// writes whole numbers out in full where that is shorter than an exponent).
TEST(NumberTextTest, PortableShortestReadsBackWithNoMoreDigitsThanTheStandardLibrarys) {
    std::vector<float> values = {0.0f,
                                 -0.0f,
                                 0.5f,
                                 0.1f,
                                 1.0f / 3.0f,
                                 1e-7f,
                                 123456.7f,
                                 16777216.0f,
                                 100000.0f,
                                 std::numeric_limits<float>::max(),
                                 std::numeric_limits<float>::denorm_min(),
                                 std::numeric_limits<float>::min(),
                                 -2.75f};
    // A fixed seed gives the same values in each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i) {
        // Random bits rather than random numbers reach the whole range of exponents; infinities
        // and NaNs also turn up and are dropped.
        float f = std::bit_cast<float>(static_cast<uint32_t>(random()));
        if (std::isfinite(f)) {
            values.push_back(f);
        }
    }
    for (float value : values) {
        const std::string text = NumberText::PortableShortest(value);
        SCOPED_TRACE(text);
        const float back = std::strtof(text.c_str(), nullptr);
        // Comparing bits tells -0.0 from 0.0, which == would call equal.
        EXPECT_EQ(std::bit_cast<uint32_t>(back), std::bit_cast<uint32_t>(value));
        char standard[32];
        const auto result = std::to_chars(standard, standard + sizeof standard, value);
        // to_chars writes no terminating null, so the text has to end at result.ptr.
        EXPECT_LE(Digits(text).size(), Digits(std::string(standard, result.ptr)).size());
    }
    EXPECT_EQ(NumberText::PortableShortest(std::numeric_limits<float>::infinity()), "inf");
    EXPECT_EQ(NumberText::PortableShortest(std::nanf("")), "nan");
}

// It takes and refuses the same texts as std::from_chars, whole texts only.
TEST(NumberTextTest, PortableReadDoubleTakesWhatFromCharsTakes) {
    for (const char* text :
         {"0",  "-0", "1.5", "-2e3", "1e-300", ".5",  "5.", "007", "1e400", "1e-400", "",
          " 1", "+1", "1 ",  "1x",   "0x10",   "abc", "1e", "-",   "1.2.3", "inf",    "nan"}) {
        SCOPED_TRACE(text);
        const std::string_view view(text);
        double standard = 0.0;
        const auto [end, ec] = std::from_chars(view.data(), view.data() + view.size(), standard);
        // from_chars stops at the first character it cannot use, as after the 1 in "1x", so
        // success alone does not mean that the whole text was read. For "1e400" it reports an
        // error instead.
        const bool standardTakes = ec == std::errc() && end == view.data() + view.size();
        double portable = 0.0;
        EXPECT_EQ(NumberText::PortableReadDouble(view, portable), standardTakes);
        // A NaN is not equal even to itself, so for "nan" only the acceptance is compared.
        if (standardTakes && !std::isnan(standard)) {
            EXPECT_EQ(portable, standard);
        }
    }
}

} // namespace
} // namespace platform::test
