#pragma once
// Whether today's date can be trusted for a real run. A clock set back (a
// dead CMOS battery, a wrong time zone, a restored image) would make the run
// remind people whose window has long closed and, with the journal, look as
// if a night were done that was not. Such a run is refused until the clock
// is mended or the sysop forces it.

#include <optional>
#include <string>
#include <vector>

#include "run/calendar_date.h"

namespace zelmora {

enum class ClockVerdict {
    plausible,
    before_last_run,    // earlier than the last completed run of the journal
    before_last_calls,  // earlier than most of the board's newest last calls
};

struct ClockCheck {
    ClockVerdict verdict = ClockVerdict::plausible;
    // The date today fell behind: the last completed run, or the seventh
    // newest last call.
    std::optional<CalendarDate> evidence;
};

// How many of the newest last calls are looked at, and how many of them must
// lie after today for the clock to be taken as wrong: one bogus record must
// not stop the nights.
inline constexpr std::size_t newest_calls_looked_at = 10;
inline constexpr std::size_t later_calls_that_refuse = 7;

// With a completed run in the journal, only that run's date counts; without
// one, the valid last-call dates of the users.
ClockCheck check_clock(const CalendarDate& today, const std::optional<CalendarDate>& last_completed,
                       const std::vector<CalendarDate>& last_calls);

// The line that refuses the run, both dates in it.
std::string clock_refusal_line(const ClockCheck& check, const CalendarDate& today);

}  // namespace zelmora
