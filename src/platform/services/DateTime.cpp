/*
 * Converts between calendar fields and a single tick count, and parses and prints the text form.
 * The constructor and TryParse go from fields to ticks through DaysFromCivil, and Civil goes back.
 * Both conversions count years from 1 March, which puts the leap day at the end of the year and
 * lets one formula give the month lengths. Each way of making a value keeps ticks between 0 and
 * maxTicks, and the arithmetic relies on that.
 */
#include "platform/services/DateTime.h"

#include <cstdio>
#include <stdexcept>

namespace platform {

namespace {

// Days from 0001-01-01 to 1970-01-01, the epoch of the day arithmetic below.
constexpr std::int64_t daysBeforeEpoch = 719'162;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
    // January and February belong to the previous March-based year. For 1970-01-01 the year
    // becomes 1969, so era is 4, yearOfEra 369, dayOfYear 306 and dayOfEra 135,080; 4 * 146,097 +
    // 135,080 - 719,468 gives 0.
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146'097 + dayOfEra - 719'468;
}

// Needs a month from 1 to 12, as it indexes the table directly. 2000 is a leap year, 1900 is not.
int DaysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// Reads exactly `digits` decimal digits.
bool ReadFixed(std::string_view& text, int digits, int& value) {
    // On failure `text` is not advanced, though `value` may hold the digits read so far.
    if (static_cast<int>(text.size()) < digits) {
        return false;
    }
    value = 0;
    for (int index = 0; index < digits; ++index) {
        if (text[index] < '0' || text[index] > '9') {
            return false;
        }
        value = value * 10 + (text[index] - '0');
    }
    text.remove_prefix(digits);
    return true;
}

// Takes one character if it is any of `accepted`, so " T" means a space or a T, not both.
bool Skip(std::string_view& text, std::string_view accepted) {
    if (text.empty() || accepted.find(text.front()) == std::string_view::npos) {
        return false;
    }
    text.remove_prefix(1);
    return true;
}

} // namespace

bool DateTime::IsValid(int year, int month, int day, int hour, int minute, int second) {
    // The month is checked before DaysInMonth is called, which keeps its table index in range.
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month) && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 &&
           second >= 0 && second <= 59;
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second) {
    if (!IsValid(year, month, day, hour, minute, second)) {
        throw std::invalid_argument("DateTime: field out of range");
    }
    ticks = (DaysFromCivil(year, month, day) + daysBeforeEpoch) * TimeSpan::ticksPerDay +
            TimeSpan(hour, minute, second).Ticks();
}

DateTime DateTime::FromTicks(std::int64_t ticks) {
    DateTime time;
    time.ticks = ticks < 0 ? 0 : (ticks > maxTicks ? maxTicks : ticks);
    return time;
}

DateTime::Date DateTime::Civil() const {
    // H. Hinnant's civil_from_days.
    const std::int64_t days = ticks / TimeSpan::ticksPerDay - daysBeforeEpoch + 719'468;
    // Ticks are never negative, so the smallest day number here is 306, for 0001-01-01. That gives
    // yearOfEra 0, dayOfYear 306 and monthIndex 10, which is January, and the last step moves the
    // year from 0 to 1.
    const std::int64_t era = (days >= 0 ? days : days - 146'096) / 146'097;
    const std::int64_t dayOfEra = days - era * 146'097;
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    const int month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

int DateTime::Year() const {
    return Civil().year;
}

int DateTime::Month() const {
    return Civil().month;
}

int DateTime::Day() const {
    return Civil().day;
}

std::string DateTime::ToString() const {
    const Date date = Civil();
    char text[32];
    // Years have at most four digits, so the text is 19 characters and fits the buffer.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", date.year, date.month, date.day, Hour(),
                  Minute(), Second());
    return text;
}

bool DateTime::TryParse(std::string_view text, DateTime& out) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!ReadFixed(text, 4, year) || !Skip(text, "-") || !ReadFixed(text, 2, month) || !Skip(text, "-") ||
        !ReadFixed(text, 2, day) || !Skip(text, " T") || !ReadFixed(text, 2, hour) || !Skip(text, ":") ||
        !ReadFixed(text, 2, minute) || !Skip(text, ":") || !ReadFixed(text, 2, second)) {
        return false;
    }
    std::int64_t fraction = 0;
    if (Skip(text, ".")) {
        int digits = 0;
        while (!text.empty() && text.front() >= '0' && text.front() <= '9' && digits < 7) {
            fraction = fraction * 10 + (text.front() - '0');
            text.remove_prefix(1);
            ++digits;
        }
        if (digits == 0) {
            return false;
        }
        // Scales the fraction to ticks of 100 ns: ".5" is read as 5 with one digit, then
        // multiplied by ten six times to 5,000,000, half a second.
        for (; digits < 7; ++digits) {
            fraction *= 10;
        }
    }
    // An eighth fraction digit is still in `text` here and fails the parse. Checking the fields
    // first keeps the constructor below from throwing.
    if (!text.empty() || !IsValid(year, month, day, hour, minute, second)) {
        return false;
    }
    out = DateTime(year, month, day, hour, minute, second) + TimeSpan(fraction);
    return true;
}

DateTime operator+(DateTime time, TimeSpan span) {
    // Compared before adding, so nothing overflows.
    const std::int64_t delta = span.Ticks();
    // Ticks lie between 0 and maxTicks, so neither this subtraction nor the negation below can
    // overflow, whatever the span.
    if (delta > DateTime::maxTicks - time.ticks) {
        return DateTime::FromTicks(DateTime::maxTicks);
    }
    if (delta < -time.ticks) {
        return DateTime::FromTicks(0);
    }
    return DateTime::FromTicks(time.ticks + delta);
}

} // namespace platform
