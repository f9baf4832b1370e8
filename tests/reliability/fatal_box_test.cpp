// The fatal-error box at a terminal: shown in its frame, taken away by a key
// or after 5 seconds, and its message left on the terminal as one line.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/reliability/board_fixture.h"
#include "tests/support/faked_clock.h"

namespace zelmora::reliability {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class FatalBox : public BoardTest {};

constexpr const char* line_left = "Zelmora - Error: Invalid .INI file drive: Q:";

// The one wait of this box: 5 seconds of a clock that runs 5 times as fast.
TEST_F(FatalBox, WithoutAKeyItEndsAfterFiveSecondsAndLeavesItsLine) {
    make_board();
    const auto start = Clock::now();
    auto s = start_at_terminal({"Q:\\ZELMORA.INI"}, test::faked_clock("+0 x5"));
    ASSERT_TRUE(s->wait_for_text("Invalid .INI file drive: Q:")) << s->screen_text();
    EXPECT_TRUE(s->wait_for_text("Zelmora - Error"));
    EXPECT_TRUE(s->alternate_screen());
    const auto shown = Clock::now();
    EXPECT_EQ(s->wait_exit(10s), 1);
    const auto end = Clock::now();
    // 4 to 5 seconds of its clock: not 10 (2 s here), not none.
    EXPECT_GE(end - shown, 700ms);
    EXPECT_LT(end - start, 1700ms);
    EXPECT_FALSE(s->alternate_screen());
    EXPECT_TRUE(s->cursor_visible());
    EXPECT_NE(s->screen_text().find(line_left), std::string::npos) << s->screen_text();
}

TEST_F(FatalBox, AKeyTakesItAwayAtOnce) {
    make_board();
    auto s = start_at_terminal({"Q:\\ZELMORA.INI"});
    ASSERT_TRUE(s->wait_for_text("Invalid .INI file drive: Q:"));
    const auto typed = Clock::now();
    s->type("x");
    EXPECT_EQ(s->wait_exit(5s), 1);
    EXPECT_LT(Clock::now() - typed, 2s);
    EXPECT_NE(s->screen_text().find(line_left), std::string::npos) << s->screen_text();
    // One line, and the box's frame is gone with the alternate screen.
    EXPECT_EQ(s->screen_text().find("\u2588"), std::string::npos);
}

}  // namespace
}  // namespace zelmora::reliability
