/*
 * Pins down the grammar of the headless script language: which lines are accepted, what each one
 * leaves in its ScriptCommand, and how a rejected one is reported. Single lines go through
 * ScriptParser::ParseLine, which takes the line number and gives back a success flag, an optional
 * command and an error. Whole texts go through ScriptParser::Parse, which fills a vector, puts
 * "line N: " in front of the error, and also enforces the order of commands. Error texts are
 * compared literally, so rewording a message in the parser means changing the tables here as well.
 */
#include "platform/headless/internal/ScriptParser.h"

#include <gtest/gtest.h>

namespace platform::headless {
namespace {

using Kind = ScriptCommand::Kind;

// Parses one line that must hold a command. The checks are non-fatal EXPECTs, so a line that fails
// to parse is reported with its text and the calling test goes on with its other lines.
ScriptCommand ParseGood(std::string_view text) {
    std::optional<ScriptCommand> cmd;
    std::string error;
    // The number 7 is passed in so that GoodLines can check that it comes back as the command's
    // line.
    EXPECT_TRUE(ScriptParser::ParseLine(text, 7, cmd, error)) << text << ": " << error;
    EXPECT_TRUE(cmd.has_value()) << text;
    // With no command, value_or hands out a default one, because reading an empty optional here
    // would throw or be undefined and hide the failure already reported.
    return cmd.value_or(ScriptCommand{});
}

TEST(ScriptParser, GoodLines) {
    ScriptCommand c = ParseGood("wait 1.5");
    EXPECT_EQ(c.kind, Kind::Wait);
    EXPECT_EQ(c.line, 7);
    EXPECT_DOUBLE_EQ(c.seconds, 1.5);
    // Leading blanks and a trailing comment are ignored, and 0 is the lowest number of seconds
    // allowed.
    EXPECT_DOUBLE_EQ(ParseGood("  wait 0   # settle").seconds, 0.0);

    c = ParseGood("swipe left");
    EXPECT_EQ(c.kind, Kind::Swipe);
    EXPECT_EQ(c.direction, ScriptCommand::Direction::Left);
    // Leaving out the distance must stay distinguishable from giving one, so the optional is
    // empty, not 0.
    EXPECT_FALSE(c.pixels.has_value());
    c = ParseGood("swipe down 200");
    EXPECT_EQ(c.direction, ScriptCommand::Direction::Down);
    // Comparing the optional with a plain value checks two things at once, since an empty optional
    // is unequal to any value.
    EXPECT_EQ(c.pixels, 200.0f);

    c = ParseGood("touch stationary 12.5 -3");
    EXPECT_EQ(c.kind, Kind::Touch);
    EXPECT_EQ(c.phase, TouchPhase::Stationary);
    // Exact comparison works because 12.5 and -3 have exact float representations.
    EXPECT_EQ(c.position, (Vec2{12.5f, -3.0f}));
    EXPECT_EQ(ParseGood("touch cancelled 0 0").phase, TouchPhase::Cancelled);

    // Paths and text are the rest of the line, inner blanks kept.
    c = ParseGood("press Canvas/Main Menu/Play  ");
    EXPECT_EQ(c.kind, Kind::Press);
    EXPECT_EQ(c.text, "Canvas/Main Menu/Play");
    // A '#' after a blank starts a comment, and the blank in front of it is dropped too, so the
    // path ends at "Menu".
    EXPECT_EQ(ParseGood("find Canvas/Main Menu # the menu").text, "Canvas/Main Menu");
    EXPECT_EQ(ParseGood("find Score#1").text, "Score#1"); // '#' inside a word is not a comment
    c = ParseGood("type Ada  Lovelace");
    EXPECT_EQ(c.kind, Kind::Type);
    EXPECT_EQ(c.text, "Ada  Lovelace");
    // A two-byte and a four-byte UTF-8 sequence must come back byte for byte.
    EXPECT_EQ(ParseGood("type Zo\xc3\xab \xf0\x9f\x9a\x97").text,
              "Zo\xc3\xab \xf0\x9f\x9a\x97"); // any character

    EXPECT_EQ(ParseGood("key escape").kind, Kind::Key);
    EXPECT_EQ(ParseGood("key escape").text, "escape");
    EXPECT_EQ(ParseGood("key enter").text, "enter");
    EXPECT_EQ(ParseGood("key tab").text, "tab");
    EXPECT_EQ(ParseGood("pad east").kind, Kind::Pad);
    EXPECT_EQ(ParseGood("pad east").text, "east");
    // A plain button puts its name in text; the stick form puts "stick" in action and the
    // direction in text.
    EXPECT_EQ(ParseGood("pad stick left").action, "stick");
    EXPECT_EQ(ParseGood("pad stick left").text, "left");
    // The network and ads commands share the flag `on`: online and ready set it, offline and
    // notready clear it.
    EXPECT_TRUE(ParseGood("network online").on);
    EXPECT_FALSE(ParseGood("network offline").on);
    EXPECT_TRUE(ParseGood("ads ready").on);
    EXPECT_FALSE(ParseGood("ads notready").on);
    EXPECT_EQ(ParseGood("ad skipped").text, "skipped");
    // Offsets are hours and minutes turned into signed seconds, so +1:30 is 90 minutes, or 5400.
    EXPECT_EQ(ParseGood("clock +1:30").clockSeconds, 90 * 60);
    // Hours may go past 23, and the sign covers the minutes too: 26:05 is 1565 minutes, giving
    // -93900.
    EXPECT_EQ(ParseGood("clock -26:05").clockSeconds, -(26 * 60 + 5) * 60);
    EXPECT_EQ(ParseGood("clock +0:00").clockSeconds, 0);
    EXPECT_EQ(ParseGood("clock +0:00:07").clockSeconds, 7);
    // The optional third field is seconds: 176400 + 3540 + 59 makes -179999.
    EXPECT_EQ(ParseGood("clock -49:59:59").clockSeconds, -(49 * 3600 + 59 * 60 + 59));
    EXPECT_EQ(ParseGood("screenshot main menu").text, "main menu");
    EXPECT_EQ(ParseGood("prefs").kind, Kind::Prefs);
    EXPECT_EQ(ParseGood("quit\r").kind, Kind::Quit); // scripts written on Windows
}

TEST(ScriptParser, RecordedSessionLines) {
    ScriptCommand c = ParseGood("launch --seed 12 --time \"2027-01-04 23:10:05\" --screen=1600x900 --online");
    EXPECT_EQ(c.kind, Kind::Launch);
    // The quotes go away but keep the date and time together as one word, and an option written
    // with '=' is not split. That gives six words.
    EXPECT_EQ(c.words, (std::vector<std::string>{"--seed", "12", "--time", "2027-01-04 23:10:05",
                                                 "--screen=1600x900", "--online"}));
    // Keys and values are one word each, bytes that would break a word written \xHH.
    c = ParseGood("store Player\\x20Name string Ada\\x20\\x23\\x5c1");
    EXPECT_EQ(c.kind, Kind::Store);
    // An escape takes exactly two hex digits, so \x5c1 is a backslash followed by the character 1.
    // Decoding happens after the line is cut into words, which is why the escaped blank and '#'
    // neither split a word nor start a comment.
    EXPECT_EQ(c.words, (std::vector<std::string>{"Player Name", "string", "Ada #\\1"}));
    // The value is kept as written, after KEY and the type name, even though the parser checks
    // that it fits the type.
    EXPECT_EQ(ParseGood("store Volume float 0.75").words[2], "0.75");

    c = ParseGood("tick 0.016667 0.0171 0");
    EXPECT_EQ(c.kind, Kind::Tick);
    // A tick line may hold several frame times, and 0 is a valid one.
    EXPECT_EQ(c.frameTimes, (std::vector<float>{0.016667f, 0.0171f, 0.0f}));
    c = ParseGood("mouse move 640.5 -2");
    EXPECT_EQ(c.kind, Kind::Mouse);
    EXPECT_EQ(c.action, "move");
    EXPECT_EQ(c.position, (Vec2{640.5f, -2.0f}));
    EXPECT_EQ(ParseGood("mouse cancel").action, "cancel");
    // The window event commands keep their name in action, whereas `key` above keeps it in text.
    EXPECT_EQ(ParseGood("keydown backspace").action, "backspace");
    // The decoded bytes may be control characters, here a tab and a newline, which a script line
    // could not hold as plain text.
    EXPECT_EQ(ParseGood("text \\x09Ada\\x0a\\xe2\\x82\\xac").text, "\tAda\n\xe2\x82\xac");
    EXPECT_EQ(ParseGood("text €").text, "€");
    c = ParseGood("screen 2400x1080");
    EXPECT_EQ(c.width, 2400);
    EXPECT_EQ(c.height, 1080);

    // The launch and its stored keys come before everything else.
    std::vector<ScriptCommand> commands;
    std::string error;
    // A comment line ahead of launch does not count as a command, so launch is still the first
    // one.
    EXPECT_TRUE(ScriptParser::Parse("# header\nlaunch --seed 1\nstore A int 1\ntick 0.01\n", commands, error))
        << error;
    // The same store line parses alone; it is refused here because a tick precedes it. ParseLine
    // sees one line at a time, so this rule is checked through Parse.
    EXPECT_FALSE(ScriptParser::Parse("launch --seed 1\ntick 0.01\nstore A int 1\n", commands, error));
    EXPECT_EQ(error, "line 3: store: only at the top of a script, before every other command");
}

// A line with nothing to run is a success with an empty optional, so a caller has to look at cmd
// before using it. A false result is kept for errors.
TEST(ScriptParser, BlankAndCommentLinesHoldNoCommand) {
    for (std::string_view text : {"", "   ", "\t\r", "# a comment", "   # indented comment"}) {
        std::optional<ScriptCommand> cmd;
        std::string error;
        EXPECT_TRUE(ScriptParser::ParseLine(text, 1, cmd, error)) << text;
        EXPECT_FALSE(cmd.has_value()) << text;
    }
}

TEST(ScriptParser, BadLinesSayWhatIsWrong) {
    struct Case {
        const char* text;
        // The start of the expected message, which lets a row stop before the part it does not
        // care about.
        const char* error;
    };
    // The rows cover missing, wrong, surplus and out-of-range arguments. A number must use up its
    // whole word, so "1s" fails, and 90000 is above the limit of 86400. Command names are
    // case-sensitive, hence "Wait". UTF-8 is checked on the final bytes: "text a\xff" is a
    // well-formed escape, but the byte it decodes to is invalid.
    const Case cases[] = {
        {"jump", "unknown command \"jump\""},
        {"Wait 1", "unknown command \"Wait\""},
        {"wait", "wait: expected SECONDS, a number from 0 to 86400"},
        {"wait soon", "wait: expected SECONDS, a number from 0 to 86400, not \"soon\""},
        {"wait -1", "wait: expected SECONDS"},
        {"wait 1 2", "wait: expected SECONDS"},
        {"wait 90000", "wait: expected SECONDS"},
        {"wait nan", "wait: expected SECONDS"},
        {"wait 1s", "wait: expected SECONDS"},
        {"swipe", "swipe: expected up|down|left|right [PIXELS]"},
        {"swipe sideways", "swipe: expected up|down|left|right [PIXELS], not \"sideways\""},
        {"swipe up 0", "swipe: expected up|down|left|right [PIXELS], PIXELS a number above 0"},
        {"swipe up 10 20", "swipe: expected up|down|left|right [PIXELS]"},
        {"touch began 1", "touch: expected began|moved|stationary|ended|cancelled X Y"},
        {"touch press 1 2", "touch: expected began|moved"},
        {"touch began x 2", "touch: expected began|moved"},
        {"press", "press: expected NODE/PATH"},
        {"press   # nothing", "press: expected NODE/PATH"},
        {"find", "find: expected NODE/PATH"},
        {"key return",
         "key: expected escape|enter|backspace|up|down|left|right|space|tab|south|start, not \"return\""},
        {"key enter escape", "key: expected escape|enter|backspace|up|down|left|right|space|tab|south|start"},
        {"key", "key: expected escape|enter|backspace|up|down|left|right|space|tab|south|start"},
        {"pad a", "pad: expected up|down|left|right|south|east|start|back, or stick up|down|left|right"},
        {"pad stick", "pad: expected up|down|left|right|south|east|start|back, or stick"},
        {"pad stick in", "pad: expected up|down|left|right|south|east|start|back, or stick"},
        {"type", "type: expected TEXT"},
        {"type Ann\xff", "type: expected TEXT in valid UTF-8"},
        {"type \xc3(", "type: expected TEXT in valid UTF-8"},
        {"type \xed\xa0\x80", "type: expected TEXT in valid UTF-8"}, // a UTF-16 surrogate
        {"network maybe", "network: expected online|offline, not \"maybe\""},
        {"ads later", "ads: expected ready|notready"},
        {"ad watched", "ad: expected finished|skipped|failed"},
        {"clock 1:30", "clock: expected +H:MM[:SS] or -H:MM[:SS], not \"1:30\""},
        {"clock +1:60", "clock: expected +H:MM[:SS] or -H:MM[:SS]"},
        {"clock +1:5", "clock: expected +H:MM[:SS] or -H:MM[:SS]"},
        {"clock +:05", "clock: expected +H:MM[:SS] or -H:MM[:SS]"},
        {"clock +1:05 +2:00", "clock: expected +H:MM[:SS] or -H:MM[:SS]"},
        {"clock +1:05:60", "clock: expected +H:MM[:SS] or -H:MM[:SS]"},
        {"clock +1:05:7", "clock: expected +H:MM[:SS] or -H:MM[:SS]"},
        {"launch --seed", "launch: --seed needs a value"},
        {"launch --seed x", "launch: --seed expects a whole number"},
        {"launch --script a.txt", "launch: expected options among"},
        {"launch --prefs /home/ada/prefs.sqlite", "launch: --prefs may only be :memory: here"},
        {"launch --time \"2027-01-04 23:10", "launch: a \" opens a value it never closes"},
        {"launch --time 2027-01-04", "launch: --time expects"},
        {"store Coins int", "store: expected KEY int|float|string VALUE"},
        {"store Coins long 5", "store: expected KEY int|float|string VALUE"},
        {"store Coins int 5.5", "store: expected KEY int VALUE, VALUE a whole number"},
        {"store Coins int 99999999999", "store: expected KEY int VALUE"},
        {"store Volume float loud", "store: expected KEY float VALUE, VALUE a finite number"},
        {"store Name string a\\x2", "store: expected KEY int|float|string VALUE"},
        {"tick", "tick: expected SECONDS..., each from 0 to 1"},
        {"tick 0.016 -0.01", "tick: expected SECONDS..., each from 0 to 1"},
        {"tick 2", "tick: expected SECONDS..."},
        {"tick 0.016s", "tick: expected SECONDS..."},
        {"mouse down 1", "mouse: expected down|move|up X Y, or cancel"},
        {"mouse press 1 2", "mouse: expected down|move|up X Y, or cancel"},
        {"mouse cancel 1 2", "mouse: expected down|move|up X Y, or cancel"},
        {"keydown shift",
         "keydown: expected escape|enter|backspace|up|down|left|right|space|tab|south|start, not \"shift\""},
        {"text two words", "text: expected TEXT, one word"},
        {"text a\\q", "text: expected TEXT, one word"},
        {"text a\\xff", "text: expected TEXT in valid UTF-8"},
        {"screen 1280", "screen: expected WIDTHxHEIGHT in pixels, each from 16 to 4096"},
        {"screen 8x8", "screen: expected WIDTHxHEIGHT"},
        {"screenshot", "screenshot: expected NAME, a file name without '/'"},
        {"screenshot ../x", "screenshot: expected NAME, a file name without '/'"},
        {"screenshot ..", "screenshot: expected NAME"},
        {"prefs all", "prefs: expected nothing after the command, not \"all\""},
        {"quit now", "quit: expected nothing after the command"},
    };
    for (const auto& c : cases) {
        // Both are made anew for each row, so an error left by one row cannot satisfy the next.
        std::optional<ScriptCommand> cmd;
        std::string error;
        EXPECT_FALSE(ScriptParser::ParseLine(c.text, 1, cmd, error)) << c.text;
        // rfind with position 0 can match only at the very start, which makes this a "starts with"
        // test.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave: " << error;
    }
}

TEST(ScriptParser, WholeScriptsNumberTheirLines) {
    std::vector<ScriptCommand> commands;
    std::string error;
    // Comment and blank lines are counted but give no command, so five lines yield three commands
    // numbered 2, 4 and 5. The script also mixes in one Windows line end and has no newline after
    // quit.
    ASSERT_TRUE(ScriptParser::Parse("# start\nwait 1\n\nswipe up\r\nquit", commands, error)) << error;
    // Fatal, because the lines below index into the vector.
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].line, 2);
    EXPECT_EQ(commands[1].line, 4);
    EXPECT_EQ(commands[2].line, 5);

    // The two good lines before the bad one do not save the script; a single bad line makes Parse
    // return false.
    EXPECT_FALSE(ScriptParser::Parse("wait 1\nwait 2\nfly\n", commands, error));
    EXPECT_EQ(error, "line 3: unknown command \"fly\"");

    // An empty script is valid. The vector was filled by the first parse, so finding it empty
    // afterwards shows that old commands do not survive.
    EXPECT_TRUE(ScriptParser::Parse("", commands, error));
    EXPECT_TRUE(commands.empty());
}

} // namespace
} // namespace platform::headless
