#pragma once

#include "platform/services/TimeSpan.h"

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// A local date and time (no time zone), from 0001-01-01 00:00:00 to 9999-12-31 23:59:59.9999999, held as
// ticks of 100 ns since the start of year 1 on the proleptic Gregorian calendar.
class DateTime {
  public:
    static constexpr std::int64_t maxTicks = 3'155'378'975'999'999'999; // 9999-12-31 23:59:59.9999999

    constexpr DateTime() = default;
    // Fields must be valid (month 1-12, a day of that month, 0-23, 0-59, 0-59); throws
    // std::invalid_argument otherwise. Text from outside goes through TryParse instead.
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

    // Clamped into the range above.
    static DateTime FromTicks(std::int64_t ticks);
    static bool IsValid(int year, int month, int day, int hour, int minute, int second);

    std::int64_t Ticks() const { return ticks; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>(ticks / TimeSpan::ticksPerHour % 24); }
    int Minute() const { return static_cast<int>(ticks / TimeSpan::ticksPerMinute % 60); }
    int Second() const { return static_cast<int>(ticks / TimeSpan::ticksPerSecond % 60); }
    // The time since midnight.
    TimeSpan TimeOfDay() const { return TimeSpan(ticks % TimeSpan::ticksPerDay); }

    // "YYYY-MM-DD HH:MM:SS" (the fraction of the second is dropped).
    std::string ToString() const;
    // Reads "YYYY-MM-DD HH:MM:SS" (or with 'T' between date and time), optionally followed by a fraction
    // of up to seven digits. Never throws; false (and `out` untouched) for any other text or for fields out
    // of range (month 13, February 30, hour 24, ...).
    static bool TryParse(std::string_view text, DateTime& out);

    friend constexpr auto operator<=>(DateTime, DateTime) = default;
    friend constexpr bool operator==(DateTime, DateTime) = default;

    friend TimeSpan operator-(DateTime a, DateTime b) { return TimeSpan(a.ticks - b.ticks); }
    // Clamped into the range above.
    friend DateTime operator+(DateTime time, TimeSpan span);
    friend DateTime operator-(DateTime time, TimeSpan span) { return time + -span; }
    DateTime& operator+=(TimeSpan span) { return *this = *this + span; }
    DateTime& operator-=(TimeSpan span) { return *this = *this - span; }

  private:
    struct Date {
        int year, month, day;
    };
    Date Civil() const;

    std::int64_t ticks = 0;
};

} // namespace platform
