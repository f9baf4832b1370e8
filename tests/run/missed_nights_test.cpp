/*
 * Checks how the run makes up for nights on which it did not run: how many were missed, and on
 * which of them a subscriber's reminder fell due. Dates are given as day offsets from a fixed
 * today, so the results do not depend on the clock. The helpers turn an offset into a date text or
 * a CalendarDate, classify_subscriber turns the text into a classification, and
 * missed_reminder_day is asked about that.
 */
#include "run/missed_nights.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tools/civil_day.h"

namespace zelmora {
namespace {

// Today: Friday 25 December 2026; date texts come from the generator's own
// calendar.
const bbsgen::Ymd today_ymd{2026, 12, 25};
// The same day as today_ymd in the program's own type; the two must be changed together, or the
// offsets no longer fit.
const CalendarDate today(12, 25, 2026);

// The date as text, the form classify_subscriber takes. A negative offset lies in the past.
std::string day(long offset) {
    return bbsgen::bbs_date_text(bbsgen::add_days(today_ymd, offset));
}

CalendarDate date(long offset) {
    const bbsgen::Ymd ymd = bbsgen::add_days(today_ymd, offset);
    return CalendarDate(ymd.month, ymd.day, ymd.year);
}

// Neither the day of the last run nor today counts as missed: a last run two days ago leaves one
// night between. With no known last run nothing is made up.
TEST(MissedNights, CountsTheDaysBetweenTheLastRunAndToday) {
    EXPECT_EQ(missed_nights(today, std::nullopt), 0);
    EXPECT_EQ(missed_nights(today, date(0)), 0);
    EXPECT_EQ(missed_nights(today, date(-1)), 0);
    EXPECT_EQ(missed_nights(today, date(-2)), 1);
    EXPECT_EQ(missed_nights(today, date(-3)), 2);
    EXPECT_EQ(missed_nights(today, date(-40)), 39);
    EXPECT_EQ(missed_nights(today, date(2)), 0);  // a clock set back is refused elsewhere
}

// A subscriber at the pay level who last called long ago, so that inside
// the window only the first day reminds.
SubscriberClassification subscriber(long expiry_offset, int warn, const std::string& last_call) {
    const ClassificationRules rules{.pay_level = 30,
                                    .and_above = true,
                                    .days_warning = static_cast<std::int16_t>(warn),
                                    .first_run = false,
                                    .today_day_number = today.day_number()};
    // Level 30 is exactly the pay level in the rules.
    return classify_subscriber(30, day(expiry_offset), last_call, rules);
}

// The window opens at expiry minus warn. With expiry 14 and warn 15 that is day -1, which is due
// if at least one night was missed. Day 0 belongs to today's own run, and a day before the missed
// nights to an earlier one.
TEST(MissedNights, RemindsThoseWhoseWindowOpenedOnAMissedDay) {
    struct Case {
        const char* what;
        int warn;
        long expiry;              // days from today
        int missed;               // nights not run before today
        std::optional<long> due;  // the missed day the reminder was due (days from today)
        // Long ago unless a row gives its own, so most rows can leave it out.
        std::string last_call = "01-01-20";
    };
    const Case cases[] = {
        {"window opened yesterday, one night missed", 15, 14, 1, -1},
        {"window opened two days ago, two missed", 15, 13, 2, -2},
        {"window opened two days ago, one missed (the run before did it)", 15, 13, 1, std::nullopt},
        {"window opens today: today's own reminder", 15, 15, 2, std::nullopt},
        {"not yet in the window", 15, 16, 2, std::nullopt},
        {"window opened before the last run", 15, 10, 2, std::nullopt},
        {"called yesterday, window opened yesterday", 15, 14, 1, -1, day(-1)},
        {"window already closed", 3, -1, 6, std::nullopt},
        {"expiring today, window of 2 opened two days ago", 2, 0, 2, -2},
        {"expired-only mode, ended two days ago", -1, -2, 1, -1},
        {"expired-only mode, ended three days ago, two missed", -1, -3, 2, -2},
        {"expired-only mode, ended yesterday: today's own", -1, -1, 3, std::nullopt},
        {"warn every day sends no e-mail", 32767, 14, 5, std::nullopt},
        {"no night missed", 15, 14, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        const SubscriberClassification who = subscriber(c.expiry, c.warn, c.last_call);
        const std::optional<CalendarDate> due =
            missed_reminder_day(who, static_cast<std::int16_t>(c.warn), today, c.missed);
        // ASSERT and not EXPECT, because the value is read next and must be there.
        ASSERT_EQ(due.has_value(), c.due.has_value()) << c.what;
        if (c.due) {
            EXPECT_EQ(*due, date(*c.due)) << c.what;
        }
    }
}

TEST(MissedNights, OnlySubscribersWithADateAreCaughtUp) {
    const ClassificationRules rules{.pay_level = 30,
                                    .and_above = true,
                                    .days_warning = 15,
                                    .first_run = false,
                                    .today_day_number = today.day_number()};
    const char* texts[] = {"", "13-45-26"};  // exempt, invalid
    for (const char* text : texts) {
        const SubscriberClassification who = classify_subscriber(30, text, day(-1), rules);
        // Five missed nights leave room for a due day, so the empty result comes from the missing
        // date.
        EXPECT_FALSE(missed_reminder_day(who, 15, today, 5)) << text;
    }
}

}  // namespace
}  // namespace zelmora
