#pragma once
// Catching up the nights the board was not run. A reminder goes out on the
// first day of a subscriber's warning window; when the machine was down that
// day, the next run sends it, once, as long as the window is still open.

#include <cstdint>
#include <optional>

#include "run/calendar_date.h"
#include "run/subscriber_classification.h"

namespace zelmora {

// The days between the last completed run and today, neither counted: 0
// when the last run was yesterday or today, or when no run is known.
int missed_nights(const CalendarDate& today, const std::optional<CalendarDate>& last_completed);

// The missed day on which the subscriber's reminder was due, when it was one
// of the `missed` days before today and the reminder still makes sense now:
// inside the window (days warning 0 or more), or after the day-after-expiry
// e-mail of the expired-only mode (days warning -1). Nothing otherwise, and
// always nothing in the warn-every-day mode (32767), which sends no e-mail.
std::optional<CalendarDate> missed_reminder_day(const SubscriberClassification& subscriber,
                                                std::int16_t days_warning,
                                                const CalendarDate& today, int missed);

}  // namespace zelmora
