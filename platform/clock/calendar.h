// Local calendar time: the date and time a person reads, for date records and file times.
#pragma once

#include <cstdint>

namespace platform {

struct LocalCalendarTime {
    std::uint32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// Seconds since 1970 (UTC) now.
std::int64_t UnixTimeNow();

// A time in seconds since 1970 (UTC) as local calendar time (month 1-12, day 1-31).
// Times the C library cannot convert give all zeros.
LocalCalendarTime ToLocalCalendarTime(std::int64_t unixSeconds);

}  // namespace platform
