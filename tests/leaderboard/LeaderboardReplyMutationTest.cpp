// A seeded mutation loop over the reply reader, so the suite (and its sanitizer run) covers hostile bytes
// on every build; tools/fuzz runs clang's libFuzzer on the same rules for longer.
#include "fuzz/ReplyChecks.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace velmora::test {
namespace {

TEST(LeaderboardReplyMutation, HostileRepliesKeepEveryRule) {
    const std::vector<std::string> seeds = {
        "1|4863|0|Speedy Gonzo|1700000000|0\n2|4726|0|Ana Mar\xc3\xad"
        "a|1700000001|1\n",
        "13|0|0|Ann Lee|t|12\n",
        "1|5|0|X|t|0\r\n2|4|0|Y|t\n",
        "",
    };
    const std::string alphabet = "|\n\r0123456789-+ <>/b\xc3\xa9\xe2\x80\xae\xff\xed\xa0\x80";
    std::mt19937 random(20261224);
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    for (int round = 0; round < 20000; ++round) {
        std::string text = seeds[pick(seeds.size())];
        for (std::size_t edits = 1 + pick(8); edits > 0; --edits) {
            const std::size_t at = text.empty() ? 0 : pick(text.size() + 1);
            switch (pick(4)) {
            case 0:
                text.insert(at, 1, alphabet[pick(alphabet.size())]);
                break;
            case 1:
                if (at < text.size())
                    text.erase(at, 1);
                break;
            case 2:
                if (at < text.size())
                    text[at] = static_cast<char>(pick(256));
                break;
            default:
                text.insert(at, text.substr(0, pick(text.size() + 1)));
                break; // repeat a piece
            }
        }
        ASSERT_TRUE(fuzz::ReplyHoldsUp(text)) << "round " << round << ": " << testing::PrintToString(text);
    }
}

} // namespace
} // namespace velmora::test
