#pragma once

#include "sdk/sysapi/PropertyBag.h"
#include "support/vl/tolk/AbsTime.h"

namespace vl::tolk {

using CalendarFields = ovSysCalendarFields;

/// The local date and time of `time` plus `offset` seconds, to the nearest second. All fields are -1 for the time
/// zero, which stands for "none", and outside the years 1601 to 9999.
void AbsTimeToLocalCalendar(const AbsTime& time, CalendarFields& fields, double offset) noexcept;

/// The time is zero when the fields cannot be converted, as is the case up to the start of 1970.
void LocalCalendarToAbsTime(const CalendarFields& fields, AbsTime& time) noexcept;

} // namespace vl::tolk
