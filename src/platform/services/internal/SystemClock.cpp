/*
 * Reads the system's real-time clock, converts it to local calendar fields and builds a DateTime
 * from them, with the sub-second part added last.
 */
#include "platform/services/internal/SystemClock.h"

#include <ctime>

namespace platform {

DateTime SystemClock::Now() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    // A leap second (60) is folded into the second before it.
    const int second = local.tm_sec > 59 ? 59 : local.tm_sec;
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 4 mean May 2024.
    if (!DateTime::IsValid(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                           second)) {
        return DateTime();
    }
    const DateTime whole(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                         second);
    // Dividing by 100 gives 100 ns steps: 123456789 ns becomes 1234567.
    return whole + TimeSpan(now.tv_nsec / 100);
}

} // namespace platform
