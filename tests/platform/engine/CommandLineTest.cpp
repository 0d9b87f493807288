/*
 * Checks how launch arguments turn into a LaunchOptions, and that a refused argument list leaves a
 * message saying why. A small helper fixes the default resources folder, so the tests differ only
 * in the arguments they pass. One test parses accepted command lines one after another into the
 * same options object, one runs a table of bad lists against the start of their messages, and the
 * last calls the date check directly.
 */
#include "platform/engine/CommandLine.h"

#include <gtest/gtest.h>

namespace platform::test {
namespace {

// The list holds the arguments alone, with no program name in front. The folder given here is what
// out.resources must hold when --resources is absent.
bool Parse(std::vector<std::string> args, LaunchOptions& out, std::string& error) {
    return CommandLine::Parse(args, "/opt/velmora/resources", out, error);
}

TEST(CommandLine, DefaultsAndEveryOption) {
    LaunchOptions o;
    std::string error;
    ASSERT_TRUE(Parse({}, o, error)) << error;
    EXPECT_FALSE(o.headless);
    EXPECT_EQ(o.fps, 60);
    EXPECT_EQ(o.scene, "Velmora");
    EXPECT_EQ(o.resources, "/opt/velmora/resources");
    EXPECT_FALSE(o.seed.has_value());
    EXPECT_FALSE(o.online.has_value());

    // A value may be the next argument (--seed N) or follow an equals sign (--fps=30), and the
    // list mixes both forms. --script is accepted only because --headless is there too; without it
    // the parse fails, as the table of bad arguments shows.
    ASSERT_TRUE(Parse({"--headless",
                       "--script",
                       "play.txt",
                       "--seed",
                       "18446744073709551615",
                       "--fps=30",
                       "--scene",
                       "Showcase",
                       "--resources",
                       "res",
                       "--prefs",
                       ":memory:",
                       "--screenshots",
                       "shots",
                       "--online",
                       "--leaderboard",
                       "http://127.0.0.1:8080/",
                       "--time",
                       "2024-02-29 23:59:59",
                       "--screen",
                       "2400x1080",
                       "--safe-area=132,0,0,63",
                       "--language",
                       "de_DE.UTF-8",
                       "--trace-audio"},
                      o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.script, "play.txt");
    // 2^64 - 1, the largest 64-bit seed; the table below refuses the number one higher.
    EXPECT_EQ(o.seed, 18446744073709551615u);
    EXPECT_EQ(o.fps, 30);
    EXPECT_EQ(o.scene, "Showcase");
    EXPECT_EQ(o.resources, "res");
    EXPECT_EQ(o.prefs, ":memory:");
    EXPECT_EQ(o.screenshots, "shots");
    // An optional without a value never equals true, so this also proves that the option was set
    // and not merely left out.
    EXPECT_EQ(o.online, true);
    EXPECT_EQ(o.leaderboard, "http://127.0.0.1:8080/");
    EXPECT_EQ(o.time, "2024-02-29 23:59:59");
    EXPECT_EQ(o.screenWidth, 2400);
    EXPECT_EQ(o.screenHeight, 1080);
    // The numbers are left, top, right and bottom. The extra parentheses keep the macro from
    // splitting its arguments at the commas inside the braces.
    EXPECT_EQ(o.safeArea, (SafeArea{132, 0, 0, 63}));
    EXPECT_TRUE(o.traceAudio);
    EXPECT_EQ(o.language, "de_DE.UTF-8");
    // Without them: the 16:9 screen of 1280 x 720 and no insets.
    ASSERT_TRUE(Parse({"--headless"}, o, error));
    // o still held 2400, 1080 and the insets 132,0,0,63 from the parse before, so these checks
    // pass only if Parse restores the defaults instead of just filling in what was named.
    EXPECT_EQ(o.screenWidth, 1280);
    EXPECT_EQ(o.screenHeight, 720);
    EXPECT_EQ(o.safeArea, SafeArea{});

    // --record is the window's; the options named are kept, in order.
    ASSERT_TRUE(Parse({"--record", "bug.txt", "--seed=3", "--offline"}, o, error)) << error;
    EXPECT_EQ(o.record, "bug.txt");
    // Only the names are kept: the value "bug.txt" is left out and "--seed=3" is cut at its equals
    // sign.
    EXPECT_EQ(o.given, (std::vector<std::string>{"--record", "--seed", "--offline"}));

    // The later of --online and --offline wins.
    ASSERT_TRUE(Parse({"--online", "--offline"}, o, error));
    EXPECT_EQ(o.online, false);
    // --help stops the parse, so a bad argument after it is not reported.
    ASSERT_TRUE(Parse({"--help", "--bogus"}, o, error));
    EXPECT_TRUE(o.help);
}

TEST(CommandLine, BadArgumentsAreRejectedWithTheirReason) {
    struct Case {
        std::vector<std::string> args;
        // The start of the expected message; entries that repeat an option often give only its
        // first words.
        const char* error;
    };
    // Ranges are tried just outside their ends: 0 and 1001 for --fps, 15 and 4097 for --screen. A
    // following argument that starts with two dashes is not taken as a value, so "--seed
    // --headless" lacks one, while "-1" is taken and then fails as a number.
    const Case cases[] = {
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"play.txt"}, "unexpected argument \"play.txt\""},
        {{"--seed"}, "--seed needs a value"},
        {{"--seed", "--headless"}, "--seed needs a value"},
        {{"--seed", "-1"}, "--seed expects a whole number from 0 to 18446744073709551615, not \"-1\""},
        {{"--seed", "18446744073709551616"}, "--seed expects a whole number"},
        {{"--seed", "12x"}, "--seed expects a whole number"},
        {{"--fps", "0"}, "--fps expects a whole number from 1 to 1000, not \"0\""},
        {{"--fps", "1001"}, "--fps expects a whole number from 1 to 1000"},
        {{"--fps", "60.5"}, "--fps expects a whole number"},
        {{"--scene="}, "--scene needs a value"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--time", "2023-02-29 10:00:00"},
         "--time expects \"YYYY-MM-DD HH:MM:SS\", not \"2023-02-29 10:00:00\""},
        {{"--time", "2024-01-01 24:00:00"}, "--time expects"},
        {{"--time", "2024-1-01 10:00:00"}, "--time expects"},
        {{"--time", "2024-01-01T10:00:00"}, "--time expects"},
        {{"--language", "de DE"}, "--language expects a language code such as de or pt-BR, not \"de DE\""},
        {{"--language", "-de"}, "--language expects"},
        {{"--language", "de;rm"}, "--language expects"},
        {{"--language"}, "--language needs a value"},
        {{"--leaderboard", "ftp://x"},
         "--leaderboard expects an http:// or https:// address, not \"ftp://x\""},
        {{"--script", "play.txt"}, "--script needs --headless"},
        {{"--record"}, "--record needs a value"},
        {{"--headless", "--record", "a.txt"}, "--record records a window's session"},
        {{"--screen", "1280"}, "--screen expects WIDTHxHEIGHT in pixels, each from 16 to 4096, not \"1280\""},
        {{"--screen", "15x720"}, "--screen expects WIDTHxHEIGHT"},
        {{"--screen", "1280x4097"}, "--screen expects WIDTHxHEIGHT"},
        {{"--screen", "1280x-720"}, "--screen expects WIDTHxHEIGHT"},
        {{"--screen", "1280 x 720"}, "--screen expects WIDTHxHEIGHT"},
        {{"--safe-area", "1,2,3"},
         "--safe-area expects LEFT,TOP,RIGHT,BOTTOM in whole pixels, not \"1,2,3\""},
        {{"--safe-area", "1,2,3,4,5"}, "--safe-area expects"},
        {{"--safe-area", "1,,3,4"}, "--safe-area expects"},
        {{"--safe-area", "1.5,0,0,0"}, "--safe-area expects"},
        {{"--safe-area", "0,0,0,5000"}, "--safe-area expects"},
    };
    for (const auto& c : cases) {
        // Fresh for each case, so a message left by the case before cannot satisfy this one.
        LaunchOptions o;
        std::string error;
        EXPECT_FALSE(Parse(c.args, o, error)) << c.args[0];
        // rfind with position 0 can match only at the start, which makes this a prefix test. An
        // empty message gives npos and fails.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << "got: " << error;
    }
}

TEST(CommandLine, DateTimesMustBeRealDates) {
    // 2000 is a leap year because 400 divides it; 1900 below is not, as 100 divides it but 400
    // does not.
    EXPECT_TRUE(CommandLine::IsDateTime("2000-02-29 00:00:00"));
    EXPECT_TRUE(CommandLine::IsDateTime("1999-12-31 23:59:59"));
    EXPECT_FALSE(CommandLine::IsDateTime("1900-02-29 00:00:00"));
    EXPECT_FALSE(CommandLine::IsDateTime("2024-04-31 00:00:00"));
    EXPECT_FALSE(CommandLine::IsDateTime("2024-13-01 00:00:00"));
    EXPECT_FALSE(CommandLine::IsDateTime("2024-01-01 00:60:00"));
    // The whole text must match, so even one trailing space is refused.
    EXPECT_FALSE(CommandLine::IsDateTime("2024-01-01 00:00:00 "));
    EXPECT_FALSE(CommandLine::IsDateTime(""));
}

} // namespace
} // namespace platform::test
