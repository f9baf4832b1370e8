/*
 * Checks how today's date is judged against traces of earlier activity, and the line shown when it
 * is refused. If the date of a last completed run is known, it alone decides; without one, the
 * users' last calls do, and at least seven of the ten newest must be later than today for a
 * refusal. The check returns a verdict and, with a refusal, the date that speaks against the
 * clock, which the refusal line then prints.
 */
#include "run/clock_check.h"

#include <gtest/gtest.h>

#include <vector>

namespace zelmora {
namespace {

// A fixed date keeps the results independent of the host's clock; the cases are written as day
// offsets from it.
const CalendarDate today(12, 25, 2026);

CalendarDate days_from_today(int offset) {
    CalendarDate date = today;
    date.add_days(offset);
    return date;
}

// Last calls `offsets` days from today.
std::vector<CalendarDate> calls(std::initializer_list<int> offsets) {
    std::vector<CalendarDate> out;
    for (int offset : offsets)
        out.push_back(days_from_today(offset));
    return out;
}

TEST(ClockCheck, AgainstTheLastCompletedRun) {
    struct Case {
        int last_run;
        ClockVerdict verdict;
    };
    // The eight calls passed below, each 5 days ahead, would be enough for a refusal by
    // themselves, so the plausible rows also prove that they are ignored.
    const Case cases[] = {
        {-1, ClockVerdict::plausible},
        {0, ClockVerdict::plausible},  // a second run on the same date
        {-30, ClockVerdict::plausible},
        {1, ClockVerdict::before_last_run},
        {400, ClockVerdict::before_last_run},
    };
    for (const Case& c : cases) {
        // The users' last calls do not count once the journal knows a run.
        const ClockCheck check =
            check_clock(today, days_from_today(c.last_run), calls({5, 5, 5, 5, 5, 5, 5, 5}));
        EXPECT_EQ(check.verdict, c.verdict) << c.last_run;
        if (c.verdict != ClockVerdict::plausible) {
            EXPECT_EQ(check.evidence, days_from_today(c.last_run));
        }
    }
}

TEST(ClockCheck, WithoutAJournalSevenOfTheTenNewestLastCallsDecide) {
    struct Case {
        const char* what;
        std::vector<CalendarDate> last_calls;
        ClockVerdict verdict;
        int evidence;
    };
    // In the refused rows the evidence is the seventh newest call. With offsets 20, 11, 10, 9, 9,
    // 9, 9 that is 9. With six later calls the seventh newest is -1, so the date stands, and six
    // users have no seventh call at all. The evidence of 0 in the plausible rows is only a filler.
    const Case cases[] = {
        {"an empty board", {}, ClockVerdict::plausible, 0},
        {"every call before today", calls({-1, -2, -3, 0, -5, -9, -7, -1, -1, -40, -3}),
         ClockVerdict::plausible, 0},
        {"one bogus record", calls({3000, -1, -2, -3, 0, -5, -9, -7, -1}), ClockVerdict::plausible,
         0},
        {"seven later among eleven calls", calls({1, 2, 3, 4, 5, 6, 0, -1, -2, -3, 9}),
         ClockVerdict::before_last_calls, 1},
        {"seven of the ten newest later", calls({1, 2, 3, 4, 5, 6, 7, -1, -2, -3}),
         ClockVerdict::before_last_calls, 1},
        {"exactly six later and four older", calls({1, 2, 3, 4, 5, 6, -1, -2, -3, -4, -5}),
         ClockVerdict::plausible, 0},
        {"calls on today itself are not later", calls({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
         ClockVerdict::plausible, 0},
        {"six users, all later: too few to tell", calls({9, 9, 9, 9, 9, 9}),
         ClockVerdict::plausible, 0},
        {"seven users, all later", calls({20, 9, 9, 9, 9, 10, 11}), ClockVerdict::before_last_calls,
         9},
    };
    for (const Case& c : cases) {
        const ClockCheck check = check_clock(today, std::nullopt, c.last_calls);
        EXPECT_EQ(check.verdict, c.verdict) << c.what;
        // A plausible verdict makes no promise about the evidence, so it is compared only after a
        // refusal.
        if (c.verdict != ClockVerdict::plausible) {
            EXPECT_EQ(check.evidence, days_from_today(c.evidence)) << c.what;
        }
    }
}

// The dates are printed as month/day/four-digit year with zero padding. For last calls the
// evidence is the earliest of the seven, hence "and later".
TEST(ClockCheck, TheRefusalGivesBothDates) {
    const ClockCheck behind_run{ClockVerdict::before_last_run, CalendarDate(1, 2, 2027)};
    EXPECT_EQ(clock_refusal_line(behind_run, today),
              "Zelmora - Refused: today's date 12/25/2026 is earlier than the last completed run, "
              "of 01/02/2027; is the clock right? Nothing was written (--force runs anyway).");
    const ClockCheck behind_calls{ClockVerdict::before_last_calls, CalendarDate(3, 1, 2027)};
    EXPECT_EQ(clock_refusal_line(behind_calls, today),
              "Zelmora - Refused: today's date 12/25/2026 is earlier than 7 of the 10 newest last "
              "calls (03/01/2027 and later); is the clock right? Nothing was written (--force runs "
              "anyway).");
}

}  // namespace
}  // namespace zelmora
