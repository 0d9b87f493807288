/*
 * Checks dates, time spans and the two clocks against fixed values, and that the text forms read
 * back to what wrote them. Times are counted in ticks of 100 ns, so 5'000'000 ticks are half a
 * second. Parsing reports failure by returning false and must leave its output as it was, which
 * the tests prove by filling that output with a marker value first. The simulated clock gets its
 * time from a function, so a test moves it by changing a variable.
 */
#include "platform/services/DateTime.h"
#include "platform/services/SimulatedClock.h"
#include "platform/services/internal/SystemClock.h"

#include <gtest/gtest.h>

namespace platform::test {
namespace {

// The list holds both ends of the range, 0001-01-01 and the last second of 9999, and a leap day in
// 2000, a century year that has one because it divides by 400.
TEST(DateTime, TextFormReadsBackToTheSameSecond) {
    const DateTime dates[] = {
        DateTime(1, 1, 1),
        DateTime(1970, 1, 1, 0, 0, 0),
        DateTime(2000, 2, 29, 23, 59, 59),
        DateTime(2024, 12, 31, 12, 5, 9),
        DateTime(9999, 12, 31, 23, 59, 59),
    };
    for (const DateTime& date : dates) {
        DateTime parsed;
        ASSERT_TRUE(DateTime::TryParse(date.ToString(), parsed)) << date.ToString();
        EXPECT_EQ(parsed, date) << date.ToString();
    }
    EXPECT_EQ(DateTime(2024, 3, 7, 8, 9, 10).ToString(), "2024-03-07 08:09:10");

    // The clock's own time, with its fraction of a second, reads back to the same second.
    SystemClock clock;
    const DateTime now = clock.Now();
    DateTime parsed;
    ASSERT_TRUE(DateTime::TryParse(now.ToString(), parsed));
    // The text drops the fraction, so the parsed time is never later than `now` and lies less than
    // one second before it.
    EXPECT_GE(now - parsed, TimeSpan());
    EXPECT_LT(now - parsed, TimeSpan(0, 0, 1));
    EXPECT_EQ(parsed.Second(), now.Second());
}

TEST(DateTime, FieldsMatchTheCalendar) {
    const DateTime date(2024, 2, 29, 13, 14, 15);
    EXPECT_EQ(date.Year(), 2024);
    EXPECT_EQ(date.Month(), 2);
    EXPECT_EQ(date.Day(), 29);
    EXPECT_EQ(date.Hour(), 13);
    EXPECT_EQ(date.Minute(), 14);
    EXPECT_EQ(date.Second(), 15);
    // Four arguments are days, hours, minutes and seconds; three are hours, minutes and seconds; a
    // single one is ticks. One day after 29 February is 1 March.
    EXPECT_EQ((date + TimeSpan(1, 0, 0, 0)).ToString(), "2024-03-01 13:14:15");
    EXPECT_EQ((DateTime(2023, 12, 31, 23, 0, 0) + TimeSpan(2, 0, 0)).ToString(), "2024-01-01 01:00:00");
    // 719,162 days of 864,000,000,000 ticks each.
    EXPECT_EQ(DateTime(1970, 1, 1).Ticks(), 621'355'968'000'000'000); // ticks from year 1 to the Unix epoch
    EXPECT_EQ(DateTime::FromTicks(DateTime::maxTicks).ToString(), "9999-12-31 23:59:59");
}

TEST(DateTime, ParsingRejectsBadTextWithoutThrowing) {
    // The rejected texts miss a part, leave a field's range, name a day the month does not have,
    // or break the fixed layout with a short field, a sign, spaces or other separators. A fraction
    // needs one to seven digits, so a bare point and eight digits both fail.
    const std::string_view bad[] = {
        "",
        "garbage",
        "2024-01-01",
        "2024-01-01 12:00",
        "2024-13-01 00:00:00",
        "2024-00-10 00:00:00",
        "2023-02-29 00:00:00",
        "2024-04-31 00:00:00",
        "2024-01-01 24:00:00",
        "2024-01-01 23:60:00",
        "2024-01-01 23:59:60",
        "0000-01-01 00:00:00",
        "2024-1-01 00:00:00",
        " 2024-01-01 00:00:00",
        "2024-01-01 00:00:00 ",
        "2024-01-01 00:00:00.",
        "2024-01-01 00:00:00.12345678",
        "2024/01/01 00:00:00",
        "+024-01-01 00:00:00",
        "99999-01-01 00:00:00",
    };
    const DateTime untouched(2001, 2, 3);
    for (const std::string_view text : bad) {
        DateTime out = untouched;
        EXPECT_FALSE(DateTime::TryParse(text, out)) << text;
        EXPECT_EQ(out, untouched) << text;
    }
    DateTime out;
    // A "T" between date and time is accepted too, and ".5" is read as a fraction, not as five
    // ticks.
    ASSERT_TRUE(DateTime::TryParse("2024-05-06T07:08:09.5", out));
    EXPECT_EQ(out, DateTime(2024, 5, 6, 7, 8, 9) + TimeSpan(5'000'000));
    // The constructor throws for a day that does not exist, where TryParse returns false.
    EXPECT_THROW(DateTime(2023, 2, 29), std::invalid_argument);
}

TEST(TimeSpan, TextFormShowsDaysAndFractionOnlyWhenNotZero) {
    // A fraction is written with all seven digits, so 10 ticks give ".0000010". The minus sign
    // stands once, in front, and covers days, time and fraction together.
    const std::pair<TimeSpan, std::string> cases[] = {
        {TimeSpan(), "00:00:00"},
        {TimeSpan(1, 2, 3), "01:02:03"},
        {TimeSpan(23, 59, 59), "23:59:59"},
        {TimeSpan(1, 0, 0, 0), "1.00:00:00"},
        {TimeSpan(12, 3, 4, 5), "12.03:04:05"},
        {TimeSpan(1, 2, 3) + TimeSpan(5'000'000), "01:02:03.5000000"},
        {TimeSpan(1), "00:00:00.0000001"},
        {TimeSpan(2, 0, 0, 1) + TimeSpan(1'234'567), "2.00:00:01.1234567"},
        {-TimeSpan(1, 2, 3), "-01:02:03"},
        {-(TimeSpan(3, 4, 5, 6) + TimeSpan(10)), "-3.04:05:06.0000010"},
    };
    for (const auto& [span, text] : cases) {
        EXPECT_EQ(span.ToString(), text);
        TimeSpan parsed;
        ASSERT_TRUE(TimeSpan::TryParse(text, parsed)) << text;
        EXPECT_EQ(parsed, span) << text;
    }
}

TEST(TimeSpan, SpansComeFromSubtractionAndFromHoursAndMinutes) {
    const DateTime claimed(2024, 5, 1, 22, 30, 0);
    const DateTime now(2024, 5, 3, 1, 45, 30);
    const TimeSpan elapsed = now - claimed;
    // From 1 May 22:30:00 to 3 May 01:45:30 is two days less 20:44:30, which leaves 1 day, 3
    // hours, 15 minutes and 30 seconds.
    EXPECT_EQ(elapsed.ToString(), "1.03:15:30");
    EXPECT_EQ(elapsed.Days(), 1);
    EXPECT_EQ(elapsed.Hours(), 3);
    // Hours gives only the hour part, 3, while TotalHours counts the whole span: 24 + 3 + 15.5 /
    // 60.
    EXPECT_DOUBLE_EQ(elapsed.TotalHours(), 27.258333333333333);
    EXPECT_EQ((claimed - now).ToString(), "-1.03:15:30");
    EXPECT_EQ(claimed + elapsed, now);
    EXPECT_EQ(now - elapsed, claimed);

    TimeSpan threshold;
    ASSERT_TRUE(TimeSpan::TryParse("24:00", threshold) == false); // hours stop at 23
    ASSERT_TRUE(TimeSpan::TryParse("23:00", threshold));
    EXPECT_EQ(threshold, TimeSpan(23, 0, 0));
    EXPECT_LT(threshold, elapsed);
    EXPECT_GT(elapsed, threshold);
    ASSERT_TRUE(TimeSpan::TryParse("0:00", threshold));
    EXPECT_EQ(threshold, TimeSpan());
    ASSERT_TRUE(TimeSpan::TryParse("+1:30", threshold));
    EXPECT_EQ(threshold, TimeSpan(1, 30, 0));
    ASSERT_TRUE(TimeSpan::TryParse("-1:30", threshold));
    EXPECT_EQ(threshold, -TimeSpan(1, 30, 0));

    // Minutes need exactly two digits and stop at 59, and no space is allowed at either end. The
    // last text is well formed, but its days come to about 8.6e19 ticks, more than a signed 64-bit
    // number can hold.
    for (const std::string_view bad :
         {"", ":", "1", "1:", ":30", "1:60", "1:300", "x:00", "1:00:60", "1:00:", "1.2", "1:00 ", " 1:00",
          "--1:00", "1:00:00.", "1:00:00.12345678", "99999999.00:00:00"}) {
        TimeSpan out(7);
        EXPECT_FALSE(TimeSpan::TryParse(bad, out)) << bad;
        EXPECT_EQ(out, TimeSpan(7)) << bad;
    }
}

TEST(SimulatedClock, RunsWithGameTimeAndShifts) {
    double gameSeconds = 0.0;
    // The lambda captures the variable by reference, so each later assignment to it shows in the
    // next Now.
    SimulatedClock clock(DateTime(2024, 6, 1, 9, 0, 0), [&gameSeconds] { return gameSeconds; });
    EXPECT_EQ(clock.Now().ToString(), "2024-06-01 09:00:00");
    gameSeconds = 61.5;
    EXPECT_EQ(clock.Now(), DateTime(2024, 6, 1, 9, 1, 1) + TimeSpan(5'000'000));
    // Shifts add up on top of the running time: 09:01:01.5 plus 23 hours is 08:01:01.5 on the next
    // day, and two minutes less gives 07:59:01.5. The text leaves out the half second.
    clock.Shift(TimeSpan(23, 0, 0));
    EXPECT_EQ(clock.Now().ToString(), "2024-06-02 08:01:01");
    clock.Shift(-TimeSpan(0, 2, 0));
    EXPECT_EQ(clock.Now().ToString(), "2024-06-02 07:59:01");
}

} // namespace
} // namespace platform::test
