// The run screen without a terminal behind it: headless it draws nothing at
// all, and where it is shown the list scrolls as the sysop sees it. What a
// terminal shows of it is tested end to end in run_screen_e2e_test.cpp.
#include "run/run_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/headless.h"
#include "platform/screen_cells.h"
#include "run/classified_user.h"

namespace zelmora {
namespace {

// Subscriber n, in good standing.
ClassifiedUser subscriber(std::uint32_t n) {
    ClassifiedUser user;
    user.record = n;
    user.name = "USER " + std::to_string(n);
    user.security_level = 30;
    user.classification.status = SubscriberStatus::good_standing;
    user.classification.category = SubscriberCategory::good_standing;
    user.classification.days_left = 100;
    user.classification.expiry_date = CalendarDate(3, 1, 2027);
    user.classification.last_call_date = CalendarDate(12, 20, 2026);
    return user;
}

// `count` characters of a screen row from the 0-based column.
std::string screen_text(int column, int row, int count) {
    std::string out;
    for (int c = column; c < column + count; ++c)
        out.push_back(static_cast<char>(platform::cell(c, row)->ch));
    return out;
}

class RunScreenTest : public testing::Test {
  protected:
    void SetUp() override { platform::clear_screen_cells(); }
    void TearDown() override {
        platform::reset_headless();
        platform::clear_screen_cells();
    }

    // Shows the screen and lists subscribers 1 to `count`, as the run loop
    // does; returns with the screen still up.
    void list_subscribers(RunScreen& screen, std::uint32_t count) {
        StatusCounters counters;
        screen.show(counters);
        for (std::uint32_t n = 1; n <= count; ++n) {
            counters.bump(SubscriberStatus::good_standing);
            screen.show_subscriber(subscriber(n), counters);
            screen.advance();
        }
    }
};

TEST_F(RunScreenTest, HeadlessDrawsNoCellAndScrollsNothing) {
    platform::force_headless(true);
    RunScreen screen;
    list_subscribers(screen, 20);
    for (const platform::ScreenCell& cell : platform::screen_cells())
        ASSERT_EQ(cell, platform::ScreenCell{});
}

TEST_F(RunScreenTest, ShownTheListScrollsOneRowPerSubscriberOnceFull) {
    platform::force_headless(false);
    RunScreen screen;
    // Window at column 3, row 2: list rows 6 to 18 of the window are screen
    // rows 7 to 19 (0-based), the record number at window column 3.
    list_subscribers(screen, 12);
    StatusCounters counters;
    for (int i = 0; i < 13; ++i)
        counters.bump(SubscriberStatus::good_standing);
    screen.show_subscriber(subscriber(13), counters);
    EXPECT_EQ(screen_text(5, 7, 6), "000001");
    EXPECT_EQ(screen_text(5, 19, 6), "000013");
    EXPECT_EQ(screen_text(13, 19, 7), "USER 13");

    screen.advance();
    // The list is full: subscriber 1 scrolled away, 2 on top, 13 on the row
    // above the last, and the last row cleared from frame to frame.
    EXPECT_EQ(screen_text(5, 7, 6), "000002");
    EXPECT_EQ(screen_text(13, 7, 6), "USER 2");
    EXPECT_EQ(screen_text(5, 18, 6), "000013");
    EXPECT_EQ(screen_text(3, 19, 72), std::string(72, ' '));
    // The frame beside the list did not move, nor the rule below it.
    EXPECT_EQ(platform::cell(2, 19)->ch, 0xDB);
    EXPECT_EQ(platform::cell(75, 19)->ch, 0xDB);
    EXPECT_EQ(platform::cell(3, 20)->ch, 0xC4);
}

}  // namespace
}  // namespace zelmora
