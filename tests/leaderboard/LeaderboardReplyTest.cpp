#include "leaderboard/LeaderboardReply.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora::test {
namespace {

TEST(LeaderboardReply, PiecesCountEveryLineFeedPlusOne) {
    // Even an empty reply is one piece, and a final line feed opens another: three finished lines
    // make 4.
    EXPECT_EQ(LeaderboardReply::PieceCount(""), 1u);
    EXPECT_EQ(LeaderboardReply::PieceCount("a|1|0|A|t|0\nb|1|0|B|t|1\nc|1|0|C|t|2\n"), 4u);
    EXPECT_EQ(LeaderboardReply::PieceCount("\n\n"), 3u);
}

TEST(LeaderboardReply, EntriesNeedSixFieldsAndWholeNumbers) {
    struct Case {
        std::string line;
        bool valid;
        int place = 0;
        std::string name = "";
        int score = 0;
    };
    // Score is the second field, name the fourth and place the sixth; the others may hold text, as
    // "x" shows, and fields past the sixth are ignored. Six bare separators give enough fields but
    // fail on their empty numbers. 2147483648 is one more than a 32-bit int holds.
    const Case cases[] = {
        {"7|120|0|Ann Lee|1700000000|3", true, 3, "Ann Lee", 120},
        {"7|120|0|Ann|x|3|extra|fields", true, 3, "Ann", 120},
        {"||||||", false, 0, "", 0},
        {"7|120|0||x|0", true, 0, "", 120},         // an empty name is still an entry
        {"7|-5|0|Neg|x|-1", true, -1, "Neg", -5},   // numbers as the service wrote them
        {"7|120|0|Ann|x|3\r", true, 3, "Ann", 120}, // a service that ends lines with CR LF
        {"7| 120 |0|Ann|x| 3", true, 3, "Ann", 120},
        {"7|120|0|Ann|x", false},
        {"7|12a|0|Ann|x|3", false},
        {"7|120|0|Ann|x|3.0", false},
        {"7|2147483648|0|Ann|x|3", false},
        {"7|120|0|Ann|x|-", false},
        {"7|120|0|Ann|x|+-3", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto entry = LeaderboardReply::ParseEntry(c.line);
        ASSERT_EQ(entry.has_value(), c.valid);
        if (entry) {
            EXPECT_EQ(entry->place, c.place);
            EXPECT_EQ(entry->username, c.name);
            EXPECT_EQ(entry->score, c.score);
        }
    }
}

TEST(LeaderboardReply, AListStopsAtItsFirstBadLineAndSkipsEmptyOnes) {
    std::vector<LeaderboardReply::Entry> entries;
    EXPECT_TRUE(LeaderboardReply::ParseList("1|9|0|A|t|0\n\n2|8|0|B|t|1", entries));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].username, "B");
    entries.clear();
    EXPECT_FALSE(LeaderboardReply::ParseList("1|9|0|A|t|0\nnot an entry\n2|8|0|B|t|1\n", entries));
    // The entry read before the bad line stays in the vector, so a caller must go by the return
    // value and not by whether entries arrived.
    EXPECT_EQ(entries.size(), 1u);
    // Leading empty lines are skipped, and the 2 is the line's last field, not its key.
    EXPECT_EQ(LeaderboardReply::ParseFirst("\n\n3|7|0|C|t|2\n")->place, 2);
    EXPECT_FALSE(LeaderboardReply::ParseFirst("\n\n"));
}

TEST(LeaderboardReply, NamesReadBackMatchOnlyTheirOwner) {
    struct Case {
        std::string stored;
        std::string ours;
        bool same;
    };
    // The first name is the one read back and the second the local one, which may still hold
    // characters the stored form has lost. The stored "Maximilian Alexander von Habsbur" is 32
    // characters long and matches as the cut start of a longer name, while "Bo" does not match
    // "Bob".
    const Case cases[] = {
        {"Ann Lee", "Ann Lee", true},
        {"Ann Lee", "  Ann   Lee ", true},         // spaces folded and trimmed
        {"AB", "A|B", true},                       // a separator dropped
        {"José", "Jos\xc3\xa9\xe2\x80\x8f", true}, // a bidirectional mark dropped
        {"Ann", "Ann\x01", true},                  // a control character dropped
        {"Maximilian Alexander von Habsbur", "Maximilian Alexander von Habsburg-Lothringen", true},
        {"Bob", "Ann Lee", false},
        {"Bo", "Bob", false}, // too short to be a cut name
        {"Ann Lee", "Ann Leo", false},
        {"", "Ann", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored + " / " + c.ours);
        EXPECT_EQ(LeaderboardReply::SameName(c.stored, c.ours), c.same);
    }
}

TEST(LeaderboardReply, DisplayNamesArePlainValidTextCutWithAnEllipsis) {
    struct Case {
        std::string name;
        std::string shown;
    };
    const Case cases[] = {
        {"Ann", "Ann"},
        {"0123456789abcdef", "0123456789abcdef"},             // exactly the limit
        {"0123456789abcdefg", "0123456789abcde\xe2\x80\xa6"}, // one over: cut
        {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
         "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9",
         "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
         "\xc3\xa9\xc3\xa9\xc3\xa9\xe2\x80\xa6"}, // counted in characters, never cut inside one
        {"a\tb\nc\x7f", "abc"},
        // What a server should have dropped: bidirectional controls, zero-width characters, the BOM.
        {"\u202eevil\u202c \u2066x\u2069\u200f", "evil x"},
        {"A\u200bd\u200ca\u200d\u2060m\ufeff", "Adam"},
        {"\xff\xc3", "\xef\xbf\xbd\xef\xbf\xbd"},
        {"\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},                 // an overlong "/"
        {"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"}, // a UTF-16 surrogate
        {"<b>x</b>", "<b>x</b>"}, // markup stays text; the widget shows it plain
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LeaderboardReply::DisplayName(c.name, 16), c.shown);
    }
}

} // namespace
} // namespace velmora::test
