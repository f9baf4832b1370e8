/*
 * Checks how a subscriber's security level, expiry date and last call become a status, a category
 * and two day counts. Tables of cases run through one helper, which builds the rules afresh for
 * each row and compares the four results. Date texts are offsets from one fixed today, so nothing
 * depends on the real clock. The later tests call the classifier directly for what the tables
 * leave out: the dates it hands back, and day counts too large for 16 bits. The last test pins the
 * names and order of the categories.
 */
#include "run/subscriber_classification.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tools/civil_day.h"

namespace zelmora {
namespace {

using Category = SubscriberCategory;
using Status = SubscriberStatus;

// Today for every case: Saturday 15 June 1996. The date texts are made by the
// generator's own calendar, apart from the code under test.
const bbsgen::Ymd today_ymd{1996, 6, 15};
// The same day as today_ymd, as the day number the rules take. The two must change together: the
// date texts count from one and the classifier from the other, so day(5), 20 June 1996, gives 5
// days left only while they agree.
const std::int32_t today_number = CalendarDate(6, 15, 1996).day_number();

// The BBS text of the day `offset` days from today (negative: in the past).
std::string day(long offset) {
    // The calendar carries over months and years: day(-30) is 16 May 1996 and day(1000) is 12
    // March 1999.
    return bbsgen::bbs_date_text(bbsgen::add_days(today_ymd, offset));
}

// Values for the and_above column of the tables: whether the pay level is level 30 alone or 30 and
// up.
constexpr bool only = false;
constexpr bool and_above = true;
// The levels in the tables are chosen around this one: 10 lies below it, 31, 50 and 90 above.
// Another value here changes what those rows test.
constexpr int pay = 30;

// One row of a table, filled by position, so the order of the fields must match the rows.
struct Case {
    const char* what;
    int sec;
    bool and_above;
    int warn;
    bool first_run;
    std::string expiry;
    std::string last_call;
    Status status;
    // Empty where the subscriber is counted in no category at all, which is not the same as
    // Status::other: that status also comes with several categories.
    std::optional<Category> category;
    int days_left;
    int days_since_last_call;
};

// Level and window are plain int in the table and narrowed here, so a row must keep both within a
// signed 16-bit range; 32767 is the largest window it can ask for.
void check(const Case& c) {
    const ClassificationRules rules{.pay_level = pay,
                                    .and_above = c.and_above,
                                    .days_warning = static_cast<std::int16_t>(c.warn),
                                    .first_run = c.first_run,
                                    .today_day_number = today_number};
    const SubscriberClassification got =
        classify_subscriber(static_cast<std::int16_t>(c.sec), c.expiry, c.last_call, rules);
    // EXPECT rather than ASSERT: a wrong field does not hide the others or the rows after it, and
    // the label tells which row failed.
    EXPECT_EQ(got.status, c.status) << c.what;
    EXPECT_EQ(got.category, c.category) << c.what;
    EXPECT_EQ(got.days_left, c.days_left) << c.what;
    EXPECT_EQ(got.days_since_last_call, c.days_since_last_call) << c.what;
}

// Where the expiry date is unusable or the level is ruled out, the day counts keep 0 and 2 even
// with a good last call: day(-1) would otherwise give 1. In "only" mode level 31 is passed over
// despite a valid expiry, while with "and above" level 10 with a valid expiry is still classified.
TEST(ClassifySubscriber, SecurityLevelsAndUnusableExpiryDates) {
    const Case cases[] = {
        {"only mode, another level", 31, only, 15, false, day(5), day(-1), Status::other,
         std::nullopt, 0, 2},
        {"only mode, empty expiry", 30, only, 15, false, "", day(-1), Status::other,
         Category::expiry_exempt, 0, 2},
        {"only mode, invalid expiry", 30, only, 15, false, "13-45-96", day(-1), Status::other,
         Category::invalid_expiry_dates, 0, 2},
        {"and above, higher level, empty expiry", 90, and_above, 15, false, "", "", Status::other,
         Category::expiry_exempt, 0, 2},
        {"and above, below pay, empty expiry", 10, and_above, 15, false, "", day(-1), Status::other,
         std::nullopt, 0, 2},
        {"and above, below pay, invalid expiry", 10, and_above, 15, false, "13-45-96", day(-1),
         Status::other, std::nullopt, 0, 2},
        {"and above, below pay, valid expiry still classified", 10, and_above, 15, false, day(5),
         day(-1), Status::warned, Category::warned_of_expiration, 5, 1},
        {"negative levels compare as signed", -5, and_above, 15, false, "13-45-96", "",
         Status::other, std::nullopt, 0, 2},
    };
    for (const Case& c : cases)
        check(c);
}

// One day past expiry has a status of its own, on a first run too. A window of -1 changes that:
// days left equal the window, so this is the first warning day, and a last call 30 days back does
// not matter.
TEST(ClassifySubscriber, EndedYesterday) {
    const Case cases[] = {
        {"expired today", 30, only, 15, false, day(-1), day(-3), Status::expired_today,
         Category::expired_today, -1, 3},
        {"expired today, first run", 30, only, 15, true, day(-1), day(-3), Status::expired_today,
         Category::expired_today, -1, 3},
        {"after-expiry mode warns the day after", 30, only, -1, false, day(-1), day(-30),
         Status::warned, Category::warned_of_expiration, -1, 30},
    };
    for (const Case& c : cases)
        check(c);
}

// "Called since" means fewer days since the last call than since expiry. Ten days expired, a call
// 9 days ago counts and one 10 days ago does not. An absent call, taken as 2, therefore counts
// after 10 days (2 < 10) but not after 2. Only a level still at pay level then makes it an invalid
// security level.
TEST(ClassifySubscriber, ExpiredBeforeYesterday) {
    const Case cases[] = {
        {"still at pay level and called since", 30, only, 15, false, day(-10), day(-3),
         Status::other, Category::invalid_security_levels, -10, 3},
        {"above pay level and called since", 50, and_above, 15, false, day(-10), day(-3),
         Status::other, Category::invalid_security_levels, -10, 3},
        {"last call before expiry", 30, only, 15, false, day(-10), day(-11), Status::other,
         Category::expired_prior_to_today, -10, 11},
        {"last call on the expiry day itself", 30, only, 15, false, day(-10), day(-10),
         Status::other, Category::expired_prior_to_today, -10, 10},
        {"last call the day after expiry", 30, only, 15, false, day(-10), day(-9), Status::other,
         Category::invalid_security_levels, -10, 9},
        {"below pay level and called since", 10, and_above, 15, false, day(-10), day(-3),
         Status::other, Category::expired_prior_to_today, -10, 3},
        {"two days ago in after-expiry mode", 30, only, -1, false, day(-2), day(-30), Status::other,
         Category::expired_prior_to_today, -2, 30},
        // With no usable last call the days since it count as 2.
        {"long expired, no last call", 30, only, 15, false, day(-10), "", Status::other,
         Category::invalid_security_levels, -10, 2},
        {"two days expired, no last call", 30, only, 15, false, day(-2), "", Status::other,
         Category::expired_prior_to_today, -2, 2},
    };
    for (const Case& c : cases)
        check(c);
}

// Days left are held against the window: more is good standing, equal is warned whatever the last
// call, fewer is warned only on a first run or with a last call at most 1 day back. So 14 days
// left in a window of 15 is skipped with a call 2 days ago. A last call in the future gives -2 and
// passes as recent.
TEST(ClassifySubscriber, GoodStandingAndTheWarningWindow) {
    const Case cases[] = {
        {"beyond the window", 30, only, 15, false, day(16), day(-40), Status::good_standing,
         Category::good_standing, 16, 40},
        {"first day of the window", 30, only, 15, false, day(15), day(-40), Status::warned,
         Category::warned_of_expiration, 15, 40},
        {"inside, no call since yesterday", 30, only, 15, false, day(14), day(-2),
         Status::warning_skipped, Category::skipped_warnings, 14, 2},
        {"inside, called yesterday", 30, only, 15, false, day(14), day(-1), Status::warned,
         Category::warned_of_expiration, 14, 1},
        {"inside, called today", 30, only, 15, false, day(14), day(0), Status::warned,
         Category::warned_of_expiration, 14, 0},
        {"inside, first run", 30, only, 15, true, day(14), day(-2), Status::warned,
         Category::warned_of_expiration, 14, 2},
        {"inside, invalid last call", 30, only, 15, false, day(14), "99-99-99",
         Status::warning_skipped, Category::skipped_warnings, 14, 2},
        {"first day, invalid last call", 30, only, 15, false, day(15), "99-99-99", Status::warned,
         Category::warned_of_expiration, 15, 2},
        {"inside, empty last call", 30, only, 15, false, day(3), "", Status::warning_skipped,
         Category::skipped_warnings, 3, 2},
        {"last call in the future", 30, only, 15, false, day(3), day(2), Status::warned,
         Category::warned_of_expiration, 3, -2},
        {"expires today, window of 0", 30, only, 0, false, day(0), day(-9), Status::warned,
         Category::warned_of_expiration, 0, 9},
        {"expires today, window of 5", 30, only, 5, false, day(0), day(-9), Status::warning_skipped,
         Category::skipped_warnings, 0, 9},
        {"expires today, after-expiry mode", 30, only, -1, false, day(0), day(-1),
         Status::good_standing, Category::good_standing, 0, 1},
        {"warn every day, called yesterday", 30, only, 32767, false, day(1000), day(-1),
         Status::warned, Category::warned_of_expiration, 1000, 1},
        {"warn every day, no call", 30, only, 32767, false, day(1000), day(-5),
         Status::warning_skipped, Category::skipped_warnings, 1000, 5},
    };
    for (const Case& c : cases)
        check(c);
}

TEST(ClassifySubscriber, KeepsTheParsedDates) {
    const ClassificationRules rules{.pay_level = pay,
                                    .and_above = false,
                                    .days_warning = 15,
                                    .first_run = false,
                                    .today_day_number = today_number};
    // The call with a good last-call date must come first: a date left over from it could then
    // show up in the two results below.
    const auto warned = classify_subscriber(30, "06-30-96", "06-14-96", rules);
    EXPECT_EQ(warned.expiry_date, CalendarDate(6, 30, 1996));
    EXPECT_EQ(warned.last_call_date, CalendarDate(6, 14, 1996));

    // A last call that names no date shows as 1 January of year 1, never as
    // the last call of the subscriber classified before.
    const auto no_call = classify_subscriber(30, "06-30-96", "13-13-13", rules);
    EXPECT_EQ(no_call.last_call_date, CalendarDate(1, 1, 1));
    const auto empty_call = classify_subscriber(30, "06-30-96", "", rules);
    EXPECT_EQ(empty_call.last_call_date, CalendarDate(1, 1, 1));
}

TEST(ClassifySubscriber, DayDifferencesWrapInSixteenBits) {
    // From 1 January 1990 to 31 December 2089 is 36524 days, more than a
    // signed 16-bit count holds: it wraps to 36524 - 65536.
    const ClassificationRules rules{.pay_level = pay,
                                    .and_above = false,
                                    .days_warning = 15,
                                    .first_run = false,
                                    .today_day_number = CalendarDate(1, 1, 1990).day_number()};
    // Year 89 is read as 2089 here, while 96 above is 1996. Both differences wrap, to -29012 days
    // left and 29012 since the last call, so a date far ahead is treated as long past. The two are
    // equal in size, as with a last call on the expiry day, hence the category.
    const auto far = classify_subscriber(30, "12-31-89", "12-31-89", rules);
    EXPECT_EQ(far.days_left, 36524 - 65536);
    EXPECT_EQ(far.days_since_last_call, 65536 - 36524);
    EXPECT_EQ(far.category, Category::expired_prior_to_today);
}

TEST(SubscriberCategory, NamesInLogOrder) {
    // Joined into one string, so a renamed, missing, added or moved category fails the test.
    std::string all;
    for (Category c : all_categories)
        all += std::string(category_name(c)) + "|";
    EXPECT_EQ(all,
              "Invalid Expiry Dates|Invalid Security Levels|Expired Today|Warned of "
              "Expiration|Skipped Warnings|Expiry Exempt|Expired Prior to Today|Good Standing|");
}

}  // namespace
}  // namespace zelmora
