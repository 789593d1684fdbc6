// Local calendar time through the C library's localtime_r.
#include "platform/clock/calendar.h"

#include <time.h>

namespace platform {

std::int64_t UnixTimeNow()
{
    return static_cast<std::int64_t>(::time(nullptr));
}

LocalCalendarTime ToLocalCalendarTime(std::int64_t unixSeconds)
{
    LocalCalendarTime result;
    time_t when = static_cast<time_t>(unixSeconds);
    tm local{};
    // A failed conversion, or a year before year 0 (tm_year counts from 1900), returns the
    // all-zero result, so the unsigned year below never wraps from a negative value.
    if (::localtime_r(&when, &local) == nullptr || local.tm_year < -1900) {
        return result;
    }
    // tm_year counts years since 1900 and tm_mon months from 0, hence the offsets; tm_mday already
    // starts at 1.
    result.year = static_cast<std::uint32_t>(local.tm_year + 1900);
    result.month = static_cast<std::uint32_t>(local.tm_mon + 1);
    result.day = static_cast<std::uint32_t>(local.tm_mday);
    result.hour = static_cast<std::uint32_t>(local.tm_hour);
    result.minute = static_cast<std::uint32_t>(local.tm_min);
    result.second = static_cast<std::uint32_t>(local.tm_sec);
    return result;
}

}  // namespace platform
