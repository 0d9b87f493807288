#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// A signed length of time in ticks of 100 ns.
class TimeSpan {
  public:
    static constexpr std::int64_t ticksPerMillisecond = 10'000;
    static constexpr std::int64_t ticksPerSecond = 1000 * ticksPerMillisecond;
    static constexpr std::int64_t ticksPerMinute = 60 * ticksPerSecond;
    static constexpr std::int64_t ticksPerHour = 60 * ticksPerMinute;
    static constexpr std::int64_t ticksPerDay = 24 * ticksPerHour;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(std::int64_t ticks) : ticks(ticks) {}
    constexpr TimeSpan(int hours, int minutes, int seconds)
        : ticks(hours * ticksPerHour + minutes * ticksPerMinute + seconds * ticksPerSecond) {}
    constexpr TimeSpan(int days, int hours, int minutes, int seconds)
        : ticks(days * ticksPerDay + TimeSpan(hours, minutes, seconds).ticks) {}

    // Rounded to the nearest tick; out-of-range values saturate.
    static TimeSpan FromSeconds(double seconds);
    static TimeSpan FromMinutes(double minutes) { return FromSeconds(minutes * 60.0); }
    static TimeSpan FromHours(double hours) { return FromSeconds(hours * 3600.0); }
    static TimeSpan FromDays(double days) { return FromSeconds(days * 86400.0); }

    constexpr std::int64_t Ticks() const { return ticks; }
    // Components, each truncated toward zero and carrying the span's sign.
    constexpr int Days() const { return static_cast<int>(ticks / ticksPerDay); }
    constexpr int Hours() const { return static_cast<int>(ticks / ticksPerHour % 24); }
    constexpr int Minutes() const { return static_cast<int>(ticks / ticksPerMinute % 60); }
    constexpr int Seconds() const { return static_cast<int>(ticks / ticksPerSecond % 60); }
    constexpr int Milliseconds() const { return static_cast<int>(ticks / ticksPerMillisecond % 1000); }

    double TotalDays() const { return static_cast<double>(ticks) / ticksPerDay; }
    double TotalHours() const { return static_cast<double>(ticks) / ticksPerHour; }
    double TotalMinutes() const { return static_cast<double>(ticks) / ticksPerMinute; }
    double TotalSeconds() const { return static_cast<double>(ticks) / ticksPerSecond; }
    double TotalMilliseconds() const { return static_cast<double>(ticks) / ticksPerMillisecond; }

    // "[-][d.]hh:mm:ss[.fffffff]": days and the seven-digit fraction only when not zero.
    std::string ToString() const;
    // "[+|-][d.]H:MM[:SS[.fffffff]]" with hours 0 to 23 and minutes and seconds 0 to 59, so both "5:30"
    // and every ToString text read. Never throws; false (and `out` untouched) for anything else.
    static bool TryParse(std::string_view text, TimeSpan& out);

    // NOLINTNEXTLINE(modernize-use-nullptr): clang-tidy 14 misreads the 0 of a defaulted <=>
    friend constexpr auto operator<=>(TimeSpan, TimeSpan) = default;
    friend constexpr bool operator==(TimeSpan, TimeSpan) = default;

    // Arithmetic saturates instead of overflowing.
    friend TimeSpan operator+(TimeSpan a, TimeSpan b);
    friend TimeSpan operator-(TimeSpan a, TimeSpan b);
    friend TimeSpan operator-(TimeSpan a) { return TimeSpan() - a; }
    TimeSpan& operator+=(TimeSpan other) { return *this = *this + other; }
    TimeSpan& operator-=(TimeSpan other) { return *this = *this - other; }

  private:
    std::int64_t ticks = 0;
};

} // namespace platform
