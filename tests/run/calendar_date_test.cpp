/*
 * Checks a calendar that has a leap day in every fourth year, with no exception for century years,
 * over the years 0 to 9999. Two long day-by-day walks pin down the day number, one against
 * std::chrono and one against month lengths written out in the test; tables of cases cover
 * setting, shifting and month layout. An impossible date is met in two ways: the constructor falls
 * back to 1 January of year 1, while set, the component setters and the shifts leave the date as
 * it was. Tests of a refusal therefore start from a recognisable date and compare with it
 * afterwards.
 */
#include "run/calendar_date.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <string>

namespace zelmora {
namespace {

namespace chr = std::chrono;

// Julian Day Number of 1970-01-01, the epoch of std::chrono::sys_days.
constexpr std::int32_t unix_epoch_jdn = 2440588;

// Text for failure messages only: year, month, day, without zero padding.
std::string text_of(const CalendarDate& d) {
    return std::to_string(d.year()) + "-" + std::to_string(d.month()) + "-" +
           std::to_string(d.day());
}

// Checked against std::chrono, an independent Gregorian calendar: inside the
// window where the Julian leap rule agrees with the Gregorian one, every day
// must carry the Gregorian JDN plus 13 and the right weekday.
TEST(CalendarDate, AgreesWithGregorianCalendarFrom1900To2100) {
    // Both ends are set by leap days that only this calendar has: 29 February 1900 lies just
    // before the window and 29 February 2100 just after it. Beyond the second one the calendars
    // would be 14 days apart and the check with 13 would fail.
    const chr::sys_days first = chr::year{1900} / chr::March / 1;
    const chr::sys_days last = chr::year{2100} / chr::February / 28;
    // Carried through the whole loop by add_days alone, apart from the dates built from their
    // parts, so a single wrong step shows on the day it happens.
    CalendarDate previous(3, 1, 1900);
    previous.add_days(-1);  // 29 February 1900, which only this calendar has
    for (chr::sys_days day = first; day <= last; day += chr::days{1}) {
        const chr::year_month_day ymd{day};
        const int y = static_cast<int>(ymd.year());
        // std::chrono's month and day convert explicitly to unsigned only, hence the double cast.
        const int m = static_cast<int>(static_cast<unsigned>(ymd.month()));
        const int d = static_cast<int>(static_cast<unsigned>(ymd.day()));
        const CalendarDate date(m, d, y);
        ASSERT_EQ(date.year(), y);
        ASSERT_EQ(date.month(), m);
        ASSERT_EQ(date.day(), d);
        // The same year, month and day name a day 13 days later here than in the Gregorian
        // calendar: 1 January 2000 is 2451545 there and 2451545 + 13 = 2451558 here.
        ASSERT_EQ(date.day_number(), day.time_since_epoch().count() + unix_epoch_jdn + 13)
            << text_of(date);
        // The weekday goes with the written date, not with the day number. 13 days are not whole
        // weeks, so a weekday taken straight from day 2451558 would be Friday, while 1 January
        // 2000 has to be Saturday. Both sides count from Sunday as 0.
        ASSERT_EQ(date.day_of_week(), static_cast<int>(chr::weekday{day}.c_encoding()))
            << text_of(date);
        previous.add_days(1);
        ASSERT_EQ(previous, date) << "add_days(1) after " << text_of(date);
    }
}

TEST(CalendarDate, DayNumberIsConsecutiveAndInvertibleForYears1To9999) {
    // The walk takes its starting number from the class itself, so it proves that the numbers have
    // no gaps or repeats, not that they are right in absolute terms; the fixed numbers in the
    // other tests do that.
    std::int32_t expected = CalendarDate(1, 1, 1).day_number();
    for (int year = 1; year <= 9999; ++year) {
        // Julian rule, written out here rather than taken from the class.
        const int lengths[12] = {31, year % 4 == 0 ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30,
                                 31};
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= lengths[month - 1]; ++day) {
                const CalendarDate date(month, day, year);
                const std::int32_t number = date.day_number();
                ASSERT_EQ(number, expected) << year << "-" << month << "-" << day;
                ++expected;
                // Starts as 1 January of year 1, so from the second day on a set_from_day_number
                // that changed nothing would be caught.
                CalendarDate back;
                back.set_from_day_number(number);
                ASSERT_EQ(back, date) << number << " gave " << text_of(back);
            }
        }
    }
}

TEST(CalendarDate, KnownDayNumbers) {
    EXPECT_EQ(CalendarDate(1, 1, 2000).day_number(), 2451558);
    EXPECT_EQ(CalendarDate(1, 1, 2000).day_of_week(), 6);  // Saturday
    // 29 February 1996 lies between the two dates, so they are 2 days apart, not 1.
    EXPECT_EQ(CalendarDate(3, 1, 1996).day_number() - CalendarDate(2, 28, 1996).day_number(), 2);
}

struct SetCase {
    int month, day, year;
    bool valid;
};

TEST(CalendarDate, SetAcceptsOnlyExistingDates) {
    // Year 0 and year 9999 are the outermost years accepted. The rows with 256 + 1 guard against
    // narrowing before the range check: cut to eight bits, 257 becomes 1 and would pass as a real
    // day or month.
    const SetCase cases[] = {
        {2, 29, 1996, true},       {2, 29, 2000, true},       {2, 29, 1997, false},
        {2, 29, 2100, true},       {2, 30, 1996, false},      {2, 30, 2000, false},
        {4, 31, 1996, false},      {12, 31, 1996, true},      {1, 32, 1996, false},
        {1, 0, 1996, false},       {0, 1, 1996, false},       {13, 1, 1996, false},
        {1, 1, 0, true},           {12, 31, 9999, true},      {1, 1, 10000, false},
        {1, 1, -1, false},         {-1, 1, 1996, false},      {1, -5, 1996, false},
        {1, 256 + 1, 1996, false}, {256 + 1, 1, 1996, false},
    };
    for (const SetCase& c : cases) {
        CalendarDate date(7, 4, 1976);
        date.set(c.month, c.day, c.year);
        const CalendarDate expected =
            c.valid ? CalendarDate(c.month, c.day, c.year) : CalendarDate(7, 4, 1976);
        EXPECT_EQ(date, expected) << c.month << "/" << c.day << "/" << c.year;
        // The expected date was built by the constructor, so a mistake shared by constructor and
        // set, such as swapped parts, would pass the comparison above. The getters are therefore
        // compared with the plain numbers too.
        if (c.valid) {
            EXPECT_EQ(date.month(), c.month);
            EXPECT_EQ(date.day(), c.day);
            EXPECT_EQ(date.year(), c.year);
        }
    }
}

TEST(CalendarDate, DefaultIsFirstOfJanuaryYearOne) {
    const CalendarDate date;
    EXPECT_EQ(date.day(), 1);
    EXPECT_EQ(date.month(), 1);
    EXPECT_EQ(date.year(), 1);
    // A constructor has no earlier value to keep, so 30 February gives the default date.
    EXPECT_EQ(CalendarDate(2, 30, 1996), CalendarDate());
}

TEST(CalendarDate, MonthFacts) {
    struct Case {
        int month, year, days, first_weekday, weeks;
    };
    // The weeks are the rows of a month sheet whose rows start on Sunday: first weekday plus days,
    // divided by 7 and rounded up. August 2015 gives 6 + 31 = 37, so six rows; February 2015 gives
    // 0 + 28 = 28, so four.
    const Case cases[] = {
        {2, 2015, 28, 0, 4},  // starts on a Sunday: exactly four rows
        {2, 2016, 29, 1, 5},  //
        {8, 2015, 31, 6, 6},  // starts on a Saturday: six rows
        {3, 1996, 31, 5, 6},  //
        {2, 1900, 29, 3, 5},  // no century rule: 29 days before Thursday 1 March
        {4, 1996, 30, 1, 5},
    };
    for (const Case& c : cases) {
        // Day 10 rather than day 1, so that a first weekday taken from the date's own day would be
        // wrong.
        const CalendarDate date(c.month, 10, c.year);
        EXPECT_EQ(date.days_in_month(), c.days) << c.month << "/" << c.year;
        EXPECT_EQ(date.first_weekday_of_month(), c.first_weekday) << c.month << "/" << c.year;
        EXPECT_EQ(date.weeks_in_month(), c.weeks) << c.month << "/" << c.year;
    }
    EXPECT_TRUE(CalendarDate(1, 1, 2100).is_leap_year());
    EXPECT_TRUE(CalendarDate(1, 1, 1996).is_leap_year());
    EXPECT_FALSE(CalendarDate(1, 1, 1997).is_leap_year());
}

TEST(CalendarDate, ComponentGettersAndSetters) {
    CalendarDate date(3, 5, 1996);
    EXPECT_EQ(date.two_digit_year(), 96);
    EXPECT_EQ(date.century(), 19);

    // Each of these two setters replaces one half of the year and keeps the other: 1996 becomes
    // 1905, then 2005.
    date.set_two_digit_year(5);
    EXPECT_EQ(date, CalendarDate(3, 5, 1905));
    date.set_century(20);
    EXPECT_EQ(date, CalendarDate(3, 5, 2005));
    EXPECT_EQ(date.two_digit_year(), 5);
    // Each step has to give an existing date by itself, so the order counts: March has 31 days,
    // which lets the day go first.
    date.set_day(31);
    date.set_month(12);
    date.set_year(1999);
    EXPECT_EQ(date, CalendarDate(12, 31, 1999));

    // A component that would give a date that does not exist changes nothing.
    CalendarDate leap(2, 29, 1996);
    leap.set_year(1997);
    leap.set_two_digit_year(97);
    leap.set_century(17);  // 1796 is a leap year in this calendar: allowed
    EXPECT_EQ(leap, CalendarDate(2, 29, 1796));
    CalendarDate january(1, 31, 1996);
    // The setters refuse where add_months shortens: 31 January with month 2 stays as it is, while
    // adding one month to it gives 29 February.
    january.set_month(2);
    january.set_day(0);
    january.set_century(100);  // year 10096
    EXPECT_EQ(january, CalendarDate(1, 31, 1996));
}

struct ShiftCase {
    const char* what;
    CalendarDate from;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*shift)(CalendarDate&);
    CalendarDate to;
};

TEST(CalendarDate, MonthYearWeekAndDayArithmetic) {
    // Month and year shifts keep the day where they can and otherwise take the last day of the
    // target month: 27 months back from 31 May 2001 is February 1999, so the 28th. A result
    // outside years 0 to 9999 leaves the date unchanged. The huge counts check that this also
    // holds where 32-bit arithmetic would overflow, as INT32_MIN weeks times 7 does.
    const ShiftCase cases[] = {
        {"month past a short month",
         {1, 31, 1996},
         [](CalendarDate& d) { d.add_months(1); },
         {2, 29, 1996}},
        {"month back into February",
         {3, 31, 1997},
         [](CalendarDate& d) { d.add_months(-1); },
         {2, 28, 1997}},
        {"month over the year end",
         {12, 15, 1999},
         [](CalendarDate& d) { d.add_months(1); },
         {1, 15, 2000}},
        {"month back over the year start",
         {1, 15, 2000},
         [](CalendarDate& d) { d.add_months(-1); },
         {12, 15, 1999}},
        {"many months back",
         {5, 31, 2001},
         [](CalendarDate& d) { d.add_months(-27); },
         {2, 28, 1999}},
        {"year from a leap day",
         {2, 29, 1996},
         [](CalendarDate& d) { d.add_years(1); },
         {2, 28, 1997}},
        {"four years from a leap day",
         {2, 29, 1996},
         [](CalendarDate& d) { d.add_years(4); },
         {2, 29, 2000}},
        {"month beyond 9999",
         {12, 1, 9999},
         [](CalendarDate& d) { d.add_months(1); },
         {12, 1, 9999}},
        {"month before year 0", {1, 1, 0}, [](CalendarDate& d) { d.add_months(-1); }, {1, 1, 0}},
        {"huge year count",
         {6, 1, 1996},
         [](CalendarDate& d) { d.add_years(2000000000); },
         {6, 1, 1996}},
        {"day into a leap day",
         {2, 28, 1996},
         [](CalendarDate& d) { d.add_days(1); },
         {2, 29, 1996}},
        {"day over the year end",
         {12, 31, 1999},
         [](CalendarDate& d) { d.add_days(1); },
         {1, 1, 2000}},
        {"days back", {1, 1, 2000}, [](CalendarDate& d) { d.add_days(-366); }, {12, 31, 1998}},
        {"day beyond 9999", {12, 31, 9999}, [](CalendarDate& d) { d.add_days(1); }, {12, 31, 9999}},
        {"huge day count",
         {6, 1, 1996},
         [](CalendarDate& d) { d.add_days(INT32_MAX); },
         {6, 1, 1996}},
        {"week back", {3, 3, 1996}, [](CalendarDate& d) { d.add_weeks(-1); }, {2, 25, 1996}},
        {"huge week count",
         {6, 1, 1996},
         [](CalendarDate& d) { d.add_weeks(INT32_MIN); },
         {6, 1, 1996}},
    };
    for (const ShiftCase& c : cases) {
        CalendarDate date = c.from;
        c.shift(date);
        EXPECT_EQ(date, c.to) << c.what << ": got " << text_of(date);
    }
}

TEST(CalendarDate, SetFromOperatingSystemDate) {
    CalendarDate date;
    date.set_from_dos_date({.year = 1996, .month = 3, .day = 5, .day_of_week = 2});
    EXPECT_EQ(date, CalendarDate(3, 5, 1996));
    // 30 February is refused, so the date set just before has to survive.
    date.set_from_dos_date({.year = 1996, .month = 2, .day = 30, .day_of_week = 5});
    EXPECT_EQ(date, CalendarDate(3, 5, 1996));
}

TEST(CalendarDate, TodayIsTheHostsLocalDate) {
    // Read the host clock on both sides, so a run across midnight still passes.
    auto local = [] {
        // localtime_r gives the local date, not the UTC one; its months count from 0 and its years
        // from 1900, hence the + 1 and + 1900 below.
        const std::time_t now = std::time(nullptr);
        std::tm parts{};
        localtime_r(&now, &parts);
        return CalendarDate(parts.tm_mon + 1, parts.tm_mday, parts.tm_year + 1900);
    };
    const CalendarDate before = local();
    CalendarDate today;
    today.set_to_today();
    const CalendarDate after = local();
    EXPECT_TRUE(today == before || today == after) << text_of(today);
}

}  // namespace
}  // namespace zelmora
