// Clocks and dates over the platform clock and calendar.
#include "media/core/clock.h"

#include "media/core/api_lock.h"
#include "platform/clock/calendar.h"
#include "platform/clock/clock.h"

namespace {

// Copies the six calendar fields one for one; `record` is dereferenced, so it must not be null.
void FillRecord(const platform::LocalCalendarTime& local, DateTimeRecord* record)
{
    record->year = local.year;
    record->month = local.month;
    record->day = local.day;
    record->hour = local.hour;
    record->minute = local.minute;
    record->second = local.second;
}

}  // namespace

std::uint32_t GetSystemMillisecondsImpl()
{
    return platform::NowMilliseconds();
}

std::uint32_t GetSystemMilliseconds()
{
    // Takes the library's API lock around the platform read.
    return CallLocked(GetSystemMillisecondsImpl);
}

std::uint64_t GetMicroseconds(int /*useTimeStampCounter*/)
{
    // The flag is ignored; every call reads the platform monotonic clock.
    return platform::NowMicroseconds();
}

int GetLocalDateTime(DateTimeRecord* record)
{
    FillRecord(platform::ToLocalCalendarTime(platform::UnixTimeNow()), record);
    // Always 0; no failure is reported.
    return 0;
}

void FileTimeToDateTime(std::int64_t fileTime, DateTimeRecord* record)
{
    FillRecord(platform::ToLocalCalendarTime(fileTime), record);
}
