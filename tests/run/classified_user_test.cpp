// One user record, as read, turned into the value the whole run works from:
// the fields, the classification and the actions. Values only, no files.
#include "run/classified_user.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace zelmora {
namespace {

// A user record with the fields the classification reads, at the offsets of
// the BBS's USERS.DAT layout, written out here.
UserRecord record_of(const std::string& name, int level, const std::string& expiry,
                     const std::string& last_call) {
    UserRecord user;
    std::memcpy(user.bytes.data() + 0, name.data(), name.size());
    std::memcpy(user.bytes.data() + 382, expiry.data(), expiry.size());
    std::memcpy(user.bytes.data() + 391, last_call.data(), last_call.size());
    user.bytes[408] = static_cast<std::uint8_t>(level & 0xFF);
    user.bytes[409] = static_cast<std::uint8_t>((level >> 8) & 0xFF);
    return user;
}

ClassificationRules rules_at_level_30(int days_warning, bool first_run) {
    ClassificationRules rules;
    rules.pay_level = 30;
    rules.and_above = true;
    rules.days_warning = static_cast<std::int16_t>(days_warning);
    rules.first_run = first_run;
    rules.today_day_number = CalendarDate(6, 15, 1996).day_number();  // 06-15-96
    return rules;
}

TEST(ClassifiedUser, KeepsTheFieldsAsReadWithTheClassification) {
    const ClassifiedUser user = classify_user(12, record_of("ANN ABLE", 31, "06-30-96", "06-14-96"),
                                              rules_at_level_30(15, false));
    EXPECT_EQ(user.record, 12u);
    EXPECT_EQ(user.name, "ANN ABLE");
    EXPECT_EQ(user.security_level, 31);
    EXPECT_EQ(user.expiry_text, "06-30-96");
    EXPECT_EQ(user.last_call_text, "06-14-96");
    EXPECT_EQ(user.classification.status, SubscriberStatus::warned);
    EXPECT_EQ(user.classification.category, SubscriberCategory::warned_of_expiration);
    EXPECT_EQ(user.classification.days_left, 15);
    EXPECT_EQ(user.classification.days_since_last_call, 1);
    EXPECT_EQ(user.classification.expiry_date.day(), 30);
    EXPECT_EQ(user.classification.last_call_date.day(), 14);
    EXPECT_TRUE(user.actions.remind);
    EXPECT_TRUE(user.actions.logon_bulletins);
    EXPECT_FALSE(user.actions.expired_bulletins);
}

struct ActionCase {
    const char* what;
    std::string expiry;
    std::string last_call;
    int days_warning;
    bool first_run;
    bool remind;
    bool logon;
    bool expired;
};

void PrintTo(const ActionCase& c, std::ostream* os) {
    *os << c.what;
}

class Actions : public ::testing::TestWithParam<ActionCase> {};

TEST_P(Actions, FollowTheClassification) {
    const ActionCase& c = GetParam();
    const ClassifiedUser user = classify_user(1, record_of("BOB BAKER", 30, c.expiry, c.last_call),
                                              rules_at_level_30(c.days_warning, c.first_run));
    EXPECT_EQ(user.actions.remind, c.remind);
    EXPECT_EQ(user.actions.logon_bulletins, c.logon);
    EXPECT_EQ(user.actions.expired_bulletins, c.expired);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Actions,
    ::testing::Values(
        // 15 days left with a 15-day window: the first day, reminded.
        ActionCase{"FirstDayOfTheWindow", "06-30-96", "01-01-96", 15, false, true, true, false},
        // 10 days left, called yesterday: bulletins again, no second e-mail.
        ActionCase{"CalledInsideTheWindow", "06-25-96", "06-14-96", 15, false, false, true, false},
        // The same in a first run: everyone in the window is reminded.
        ActionCase{"FirstRun", "06-25-96", "06-14-96", 15, true, true, true, false},
        // 10 days left, last called long ago: skipped, nothing done.
        ActionCase{"Skipped", "06-25-96", "01-01-96", 15, false, false, false, false},
        // Ended yesterday: the Expired bulletins.
        ActionCase{"ExpiredYesterday", "06-14-96", "01-01-96", 15, false, false, false, true},
        // Ended yesterday with the expired-only window (-1): warned, and the
        // e-mail goes out since -1 days left is the window's first day.
        ActionCase{"ExpiredOnlyWindow", "06-14-96", "01-01-96", -1, false, true, true, false},
        ActionCase{"GoodStanding", "12-31-96", "06-14-96", 15, false, false, false, false},
        ActionCase{"NeverExpires", "", "06-14-96", 15, false, false, false, false}),
    [](const ::testing::TestParamInfo<ActionCase>& test) { return std::string(test.param.what); });

}  // namespace
}  // namespace zelmora
