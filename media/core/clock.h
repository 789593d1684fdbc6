// The library's clocks and dates: the 32-bit millisecond clock, the microsecond clock and local
// date records. All time comes from platform/clock, so tests run them on a virtual clock.
#pragma once

#include <cstdint>

#include "media/core/core_api.h"

// The millisecond clock behind GetSystemMilliseconds; wraps at 32 bits.
std::uint32_t GetSystemMillisecondsImpl();

// Microseconds of the monotonic clock. The argument chose the processor's time-stamp counter on
// the original machine; the monotonic clock serves both cases here.
std::uint64_t GetMicroseconds(int useTimeStampCounter);

// The local date and time now. 0.
int GetLocalDateTime(DateTimeRecord* record);

// A file time (seconds since 1970, UTC, as the file services give it) in local time.
void FileTimeToDateTime(std::int64_t fileTime, DateTimeRecord* record);
