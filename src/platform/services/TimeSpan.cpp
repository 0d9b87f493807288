/*
 * Converts spans between ticks, seconds and text, and adds and subtracts them with saturation at
 * the 64-bit limits. The parser consumes its string_view from the front: the two helpers each
 * strip what they matched, so the order of calls is the grammar. Text output and parsing both work
 * on an unsigned or positive magnitude and treat the sign separately.
 */
#include "platform/services/TimeSpan.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace platform {

namespace {

constexpr std::int64_t maxTicks = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t minTicks = std::numeric_limits<std::int64_t>::min();

// Reads 1 to maxDigits decimal digits from the front of `text`.
bool ReadNumber(std::string_view& text, int maxDigits, std::int64_t& value) {
    int digits = 0;
    value = 0;
    while (digits < static_cast<int>(text.size()) && text[digits] >= '0' && text[digits] <= '9') {
        // One digit too many fails the whole read instead of leaving the rest for the next step:
        // "123" with a limit of 2 is rejected, not read as 12. The limit also keeps the
        // multiplication below from overflowing.
        if (++digits > maxDigits) {
            return false;
        }
        value = value * 10 + (text[digits - 1] - '0');
    }
    text.remove_prefix(digits);
    return digits > 0;
}

bool Skip(std::string_view& text, char expected) {
    if (text.empty() || text.front() != expected) {
        return false;
    }
    text.remove_prefix(1);
    return true;
}

} // namespace

TimeSpan TimeSpan::FromSeconds(double seconds) {
    const double ticks = std::round(seconds * ticksPerSecond);
    // NaN compares false with both bounds below and would reach the integer cast, which is
    // undefined for it, so it becomes a zero span here.
    if (std::isnan(ticks)) {
        return TimeSpan();
    }
    // 2^63 is exactly representable; anything at or beyond it saturates.
    if (ticks >= 9.2233720368547758e18) {
        return TimeSpan(maxTicks);
    }
    if (ticks <= -9.2233720368547758e18) {
        return TimeSpan(minTicks);
    }
    return TimeSpan(static_cast<std::int64_t>(ticks));
}

std::string TimeSpan::ToString() const {
    // The magnitude as unsigned, so the most negative span has one too.
    const std::uint64_t magnitude =
        ticks < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(ticks) : static_cast<std::uint64_t>(ticks);
    // For -15,000,000 ticks the magnitude gives 1 second and a fraction of 5,000,000, which prints
    // as "-00:00:01.5000000".
    const std::uint64_t days = magnitude / ticksPerDay;
    const std::uint64_t hours = magnitude / ticksPerHour % 24;
    const std::uint64_t minutes = magnitude / ticksPerMinute % 60;
    const std::uint64_t seconds = magnitude / ticksPerSecond % 60;
    const std::uint64_t fraction = magnitude % ticksPerSecond;

    char text[64];
    int length = 0;
    const auto append = [&](const char* format, unsigned long long value) {
        length += std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length), format, value);
    };
    if (ticks < 0) {
        text[length++] = '-';
        text[length] = '\0';
    }
    if (days != 0) {
        append("%llu.", days);
    }
    append("%02llu", hours);
    append(":%02llu", minutes);
    append(":%02llu", seconds);
    if (fraction != 0) {
        append(".%07llu", fraction);
    }
    return std::string(text, static_cast<std::size_t>(length));
}

bool TimeSpan::TryParse(std::string_view text, TimeSpan& out) {
    bool negative = false;
    if (Skip(text, '-')) {
        negative = true;
    } else {
        Skip(text, '+');
    }
    std::int64_t days = 0;
    std::int64_t hours = 0;
    // Seven digits of days keep every span inside the tick range.
    std::int64_t first = 0;
    // Whether this number means days or hours is known only from the character after it: a '.'
    // makes it days, otherwise it is hours. "1.02:03" is one day, two hours and three minutes.
    if (!ReadNumber(text, 7, first)) {
        return false;
    }
    if (Skip(text, '.')) {
        days = first;
        if (!ReadNumber(text, 2, hours)) {
            return false;
        }
    } else {
        hours = first;
    }
    std::int64_t minutes = 0;
    std::int64_t seconds = 0;
    std::int64_t fraction = 0;
    // The range check on hours also catches a long first number without a '.', such as "100:00".
    // Minutes are required, so a bare "5" fails at the missing colon.
    if (hours > 23 || !Skip(text, ':') || !ReadNumber(text, 2, minutes) || minutes > 59) {
        return false;
    }
    if (Skip(text, ':')) {
        if (!ReadNumber(text, 2, seconds) || seconds > 59) {
            return false;
        }
        if (Skip(text, '.')) {
            const std::size_t before = text.size();
            if (!ReadNumber(text, 7, fraction)) {
                return false;
            }
            // Scales a short fraction to ticks by the digits consumed: ".5" reads 5 from one digit
            // and is multiplied by ten six times, giving 5,000,000 ticks, while ".05" gives
            // 500,000.
            for (std::size_t digits = before - text.size(); digits < 7; ++digits) {
                fraction *= 10;
            }
        }
    }
    // Leftover characters, including trailing spaces, reject the text before `out` is assigned.
    if (!text.empty()) {
        return false;
    }
    const std::int64_t ticks = days * ticksPerDay + hours * ticksPerHour + minutes * ticksPerMinute +
                               seconds * ticksPerSecond + fraction;
    out = TimeSpan(negative ? -ticks : ticks);
    return true;
}

TimeSpan operator+(TimeSpan a, TimeSpan b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a.ticks, b.ticks, &sum)) {
        // A sum overflows only when both operands have the same sign, so the sign of b tells which
        // limit was passed.
        return TimeSpan(b.ticks > 0 ? maxTicks : minTicks);
    }
    return TimeSpan(sum);
}

TimeSpan operator-(TimeSpan a, TimeSpan b) {
    std::int64_t difference = 0;
    if (__builtin_sub_overflow(a.ticks, b.ticks, &difference)) {
        // A difference overflows only when the signs differ, counting zero as positive, so a
        // negative b means the result was too large. Negating the smallest span takes this path
        // and gives the largest one.
        return TimeSpan(b.ticks < 0 ? maxTicks : minTicks);
    }
    return TimeSpan(difference);
}

} // namespace platform
