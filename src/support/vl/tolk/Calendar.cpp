#include "support/vl/tolk/Calendar.h"

#include "support/Boundary.h"
#include "support/vl/tolk/Exception.h"

#include <bit>
#include <chrono>

namespace vl::tolk {
namespace {

using exception::OutOfRange;

constexpr int kRuntimeBaseYear = 1900;
constexpr int kFirstYear = 1904;
constexpr int kLastYear = 9999;
constexpr int kDaylightSavingUnknown = -1;
constexpr CalendarFields kNoFields{-1, -1, -1, -1, -1, -1};

// The places that the exceptions name are fixed; they do not follow this file.
constexpr const char* kToFieldsUnit = "vl\\tolk\\osdep\\AbsTimeToString";
constexpr SourceLocation kAtRuntimeLocalTime{kToFieldsUnit, 104};
constexpr SourceLocation kAtSystemTime{kToFieldsUnit, 240};
constexpr SourceLocation kAtLastYear{kToFieldsUnit, 245};
constexpr SourceLocation kAtLocalFileTime{kToFieldsUnit, 260};
constexpr SourceLocation kAtRuntimeTime{"vl\\tolk\\osdep\\LocalDateTimeToAbsTime", 44};

std::tm localTimeThroughRuntime(const AbsTime& time)
{
    const __time64_t seconds = AbsTimeToRuntimeTime(time, true);
    std::tm local{};
    if (_localtime64_s(&local, &seconds) != 0)
        throw OutOfRange(kAtRuntimeLocalTime);
    return local;
}

/// Counts from 0.
int dayOfYear(const SYSTEMTIME& date) noexcept
{
    using namespace std::chrono;
    const year itsYear(date.wYear);
    return static_cast<int>((sys_days(itsYear / date.wMonth / date.wDay) - sys_days(itsYear / January / 1)).count());
}

std::tm localTimeThroughFileTime(const AbsTime& time)
{
    // A count that has wrapped around would pass for a date.
    std::int32_t status = 0;
    const std::int64_t ticks = AbsTimeToFileTime(time, true, &status);
    const auto universal = std::bit_cast<FILETIME>(ticks);
    FILETIME local{};
    if (status < 0 || ticks < 0 || !FileTimeToLocalFileTime(&universal, &local))
        throw OutOfRange(kAtLocalFileTime);

    SYSTEMTIME fields{};
    if (!FileTimeToSystemTime(&local, &fields))
        throw OutOfRange(kAtSystemTime);
    if (fields.wYear > kLastYear)
        throw OutOfRange(kAtLastYear);
    return {.tm_sec = fields.wSecond,
            .tm_min = fields.wMinute,
            .tm_hour = fields.wHour,
            .tm_mday = fields.wDay,
            .tm_mon = fields.wMonth - 1,
            .tm_year = fields.wYear - kRuntimeBaseYear,
            .tm_wday = fields.wDayOfWeek,
            .tm_yday = dayOfYear(fields),
            .tm_isdst = kDaylightSavingUnknown};
}

CalendarFields localFieldsOf(const AbsTime& time)
{
    const std::tm local = AbsTimeToLocalTime(time);
    return {
        local.tm_year + kRuntimeBaseYear, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

AbsTime timeOf(const CalendarFields& fields)
{
    std::tm local{};
    local.tm_year = fields.year - kRuntimeBaseYear;
    local.tm_mon = fields.month - 1;
    local.tm_mday = fields.day;
    local.tm_hour = fields.hour;
    local.tm_min = fields.minute;
    local.tm_sec = fields.second;
    local.tm_isdst = kDaylightSavingUnknown;

    const __time64_t seconds = _mktime64(&local);
    if (seconds <= 0)
        throw OutOfRange(kAtRuntimeTime);
    return AbsTimeFromRuntimeTime(seconds);
}

} // namespace

std::tm AbsTimeToLocalTime(const AbsTime& time)
{
    // The run-time library knows the daylight saving of the date itself, but only the years from 1970 to 3000.
    try {
        return localTimeThroughRuntime(time);
    } catch (const OutOfRange&) {
        return localTimeThroughFileTime(time);
    }
}

void AbsTimeToLocalCalendar(const AbsTime& time, CalendarFields& fields, double offset) noexcept
{
    fields = time == 0 ? kNoFields : guarded(kNoFields, [&] { return localFieldsOf(time + AbsTime(offset)); });
}

void LocalCalendarToAbsTime(const CalendarFields& fields, AbsTime& time) noexcept
{
    time = fields.year < kFirstYear ? AbsTime() : guarded(AbsTime(), [&] { return timeOf(fields); });
}

} // namespace vl::tolk
