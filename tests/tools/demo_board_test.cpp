// The demo board the README's demo runs on: every category of the
// transaction log gets a few subscribers on whatever day the demo runs.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "run/calendar_date.h"
#include "run/subscriber_classification.h"
#include "tools/bbs_generator.h"
#include "tools/demo_bbs.h"

namespace zelmora::bbsgen {

// The day a parameterised test runs for, by name: found beside Ymd.
void PrintTo(const Ymd& day, std::ostream* os) {
    *os << day.year << '-' << day.month << '-' << day.day;
}

namespace {

std::string text_of(const DateSpec& date, const Ymd& today) {
    if (date.kind == DateSpec::Kind::raw) return date.text;
    if (date.kind == DateSpec::Kind::none) return {};
    return bbs_date_text(add_days(today, date.offset));
}

class DemoDay : public testing::TestWithParam<Ymd> {};

TEST_P(DemoDay, EveryCategoryHoldsAtLeastTwoAndSomeAreNoSubscribers) {
    const Ymd today = GetParam();
    const BbsDescription d = demo_description(today);
    ClassificationRules rules;  // as the demo's ZELMORA.INI sets them
    rules.pay_level = 30;
    rules.and_above = true;
    rules.days_warning = 15;
    rules.today_day_number = day_number(today.month, today.day, today.year);
    std::array<int, 8> counts{};
    int none = 0;
    for (const UserSpec& u : d.users) {
        const auto c = classify_subscriber(u.security_level, text_of(u.expiry, today),
                                           text_of(u.last_call, today), rules);
        if (c.category)
            ++counts[static_cast<std::size_t>(*c.category)];
        else
            ++none;
    }
    for (std::size_t i = 0; i < counts.size(); ++i)
        EXPECT_GE(counts[i], 2) << "category " << i;
    EXPECT_GE(none, 2);
    EXPECT_GE(d.users.size(), 30u);
}

// Month and year ends, a leap day and a year turn, where a slip in the date
// arithmetic would move a user into another category.
INSTANTIATE_TEST_SUITE_P(Days, DemoDay,
                         testing::Values(Ymd{2024, 2, 29}, Ymd{2024, 12, 31}, Ymd{2026, 12, 24},
                                         Ymd{2030, 1, 1}),
                         [](const testing::TestParamInfo<Ymd>& test) {
                             return std::to_string(test.param.year) + "_" +
                                    std::to_string(test.param.month) + "_" +
                                    std::to_string(test.param.day);
                         });

}  // namespace
}  // namespace zelmora::bbsgen
