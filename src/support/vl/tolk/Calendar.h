#pragma once

#include "sdk/sysapi/PropertyBag.h"
#include "support/vl/tolk/AbsTime.h"

#include <ctime>

namespace vl::tolk {

using CalendarFields = ovSysCalendarFields;

/// The local broken-down time. In the run-time library's years it is rounded to the nearest second; in the others it
/// is cut, and daylight saving is unknown. Throws OutOfRange outside the years 1601 to 9999.
std::tm AbsTimeToLocalTime(const AbsTime& time);

/// The local date and time of `time` plus `offset` seconds. All fields are -1 for the time zero, which stands for
/// "none", and for a time that has no date.
void AbsTimeToLocalCalendar(const AbsTime& time, CalendarFields& fields, double offset) noexcept;

/// The time is zero when the fields cannot be converted, as is the case up to the start of 1970.
void LocalCalendarToAbsTime(const CalendarFields& fields, AbsTime& time) noexcept;

} // namespace vl::tolk
