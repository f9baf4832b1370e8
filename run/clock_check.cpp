/*
 * Compares today with dates the board already holds and words the refusal. check_clock() goes by
 * the last completed run when there is one and otherwise ranks the last calls by day number;
 * clock_refusal_line() turns its verdict and evidence into one line, which is empty for a
 * plausible clock.
 */
#include "run/clock_check.h"

#include <algorithm>
#include <functional>

#include "run/date_text.h"

namespace zelmora {

namespace {}  // namespace

ClockCheck check_clock(const CalendarDate& today, const std::optional<CalendarDate>& last_completed,
                       const std::vector<CalendarDate>& last_calls) {
    ClockCheck check;
    if (last_completed) {
        // An equal date passes, so a second run on the same day is not refused here.
        if (today.day_number() < last_completed->day_number()) {
            check.verdict = ClockVerdict::before_last_run;
            check.evidence = last_completed;
        }
        return check;
    }
    std::vector<std::int32_t> days;
    days.reserve(last_calls.size());
    for (const CalendarDate& call : last_calls)
        days.push_back(call.day_number());
    const std::size_t looked_at = std::min(days.size(), newest_calls_looked_at);
    // Only the newest ten are put in order, latest first; the rest stay unsorted behind them.
    std::partial_sort(days.begin(), days.begin() + static_cast<std::ptrdiff_t>(looked_at),
                      days.end(), std::greater<>());
    // Fewer than seven calls cannot refuse a run, and the index below would reach past the end.
    if (looked_at < later_calls_that_refuse) return check;
    // The newest are in front: the seventh is later than today exactly when
    // at least seven are.
    const std::int32_t seventh = days[later_calls_that_refuse - 1];
    // If just six of the ten lie after today, the seventh does not, and the clock passes.
    if (seventh > today.day_number()) {
        check.verdict = ClockVerdict::before_last_calls;
        CalendarDate evidence;
        evidence.set_from_day_number(seventh);
        check.evidence = evidence;
    }
    return check;
}

std::string clock_refusal_line(const ClockCheck& check, const CalendarDate& today) {
    const std::string evidence = check.evidence ? slash_date(*check.evidence) : std::string("?");
    const std::string tail = "; is the clock right? Nothing was written (--force runs anyway).";
    switch (check.verdict) {
        case ClockVerdict::plausible:
            return {};
        case ClockVerdict::before_last_run:
            return "Zelmora - Refused: today's date " + slash_date(today) +
                   " is earlier than the last completed run, of " + evidence + tail;
        case ClockVerdict::before_last_calls:
            return "Zelmora - Refused: today's date " + slash_date(today) + " is earlier than " +
                   std::to_string(later_calls_that_refuse) + " of the " +
                   std::to_string(newest_calls_looked_at) + " newest last calls (" + evidence +
                   " and later)" + tail;
    }
    return {};
}

}  // namespace zelmora
