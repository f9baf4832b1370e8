/*
 * Joins the names for a whole range of numbers into one string, so that a single comparison covers
 * them all, and checks that numbers just outside the month and weekday ranges give an empty name.
 */
#include "run/calendar_names.h"

#include <gtest/gtest.h>

#include <string>

namespace zelmora {
namespace {

TEST(CalendarNames, MonthNames) {
    std::string all;
    for (int m = 1; m <= 12; ++m)
        all += std::string(month_name(m)) + " ";
    EXPECT_EQ(all,
              "January February March April May June July August September October November "
              "December ");
    EXPECT_EQ(month_name(0), "");
    EXPECT_EQ(month_name(13), "");
}

TEST(CalendarNames, WeekdayNamesStartOnSunday) {
    std::string all;
    for (int d = 0; d <= 6; ++d)
        all += std::string(weekday_name(d)) + " ";
    EXPECT_EQ(all, "Sunday Monday Tuesday Wednesday Thursday Friday Saturday ");
    EXPECT_EQ(weekday_name(-1), "");
    EXPECT_EQ(weekday_name(7), "");
}

// The whole month is spelled out because 11, 12 and 13 take "th" although 21, 22 and 23 take "st",
// "nd" and "rd".
TEST(CalendarNames, OrdinalSuffixesForEveryDayOfAMonth) {
    std::string all;
    for (int n = 1; n <= 31; ++n)
        all += std::to_string(n) + std::string(ordinal_suffix(n)) + " ";
    EXPECT_EQ(all,
              "1st 2nd 3rd 4th 5th 6th 7th 8th 9th 10th 11th 12th 13th 14th 15th 16th 17th 18th "
              "19th 20th 21st 22nd 23rd 24th 25th 26th 27th 28th 29th 30th 31st ");
}

}  // namespace
}  // namespace zelmora
