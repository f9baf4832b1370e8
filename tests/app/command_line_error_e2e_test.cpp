// `zelmora -Q` at a terminal and without one: the command-line error box.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/support/faked_clock.h"
#include "tests/support/pc_colours.h"
#include "tests/support/terminal_session.h"

namespace zelmora {
namespace {

using namespace std::chrono_literals;
using test::TerminalSession;

// count cells from (column, row), each an ASCII character.
std::string text_at(const TerminalSession& s, int column, int row, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += static_cast<char>(s.cell(column + i, row).ch);
    return out;
}

// The box for "Command-line Error" and "Invalid parameter - Q": 36 wide
// (30 + 6) and 6 high, at 0-based column 20, row 8.
constexpr int left = 20;
constexpr int top = 8;
constexpr int right = left + 35;
constexpr int bottom = top + 5;

void expect_box(const TerminalSession& s) {
    auto expect_frame = [&](int column, int row, char32_t ch) {
        const test::ScreenCell c = s.cell(column, row);
        EXPECT_EQ(c.ch, ch) << column << "," << row;
        EXPECT_EQ(c.foreground, test::ansi_colour(0x0F)) << column << "," << row;
        EXPECT_EQ(c.background, test::ansi_colour(0x07)) << column << "," << row;
    };
    // The block frame: full blocks at corners and sides, half blocks along
    // the top and the bottom.
    for (int c = left + 1; c < right; ++c) {
        expect_frame(c, top, U'\u2580');
        expect_frame(c, bottom, U'\u2584');
    }
    for (int r = top; r <= bottom; ++r) {
        expect_frame(left, r, U'\u2588');
        expect_frame(right, r, U'\u2588');
    }
    // Nothing of the box outside it.
    EXPECT_EQ(s.cell(left - 1, top).ch, U' ');
    EXPECT_EQ(s.cell(left, top - 1).ch, U' ');

    EXPECT_EQ(text_at(s, left + 9, top + 1, 18), "Command-line Error");
    const test::ScreenCell title = s.cell(left + 9, top + 1);
    EXPECT_EQ(title.foreground, test::ansi_colour(0x0E));
    EXPECT_EQ(title.background, test::ansi_colour(0x04));
    EXPECT_EQ(s.cell(left + 1, top + 1).background, test::ansi_colour(0x04));

    EXPECT_EQ(text_at(s, left + 7, top + 3, 21), "Invalid parameter - Q");
    const test::ScreenCell message = s.cell(left + 7, top + 3);
    EXPECT_EQ(message.foreground, test::ansi_colour(0x0F));
    EXPECT_EQ(message.background, test::ansi_colour(0x07));
}

bool box_shown(const TerminalSession& s) {
    return s.screen_text().find("Invalid parameter - Q") != std::string::npos &&
           s.cell(right, bottom).ch == U'\u2588';
}

TEST(CommandLineErrorBox, AKeyEndsItAtOnceWithExitCodeOne) {
    TerminalSession session({ZELMORA_BINARY, "-Q"});
    ASSERT_TRUE(session.wait_until([&] { return box_shown(session); })) << session.screen_text();
    expect_box(session);
    const auto typed = std::chrono::steady_clock::now();
    session.type("x");
    EXPECT_EQ(session.wait_exit(3s), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - typed, 2s);
    EXPECT_FALSE(session.alternate_screen());
    EXPECT_TRUE(session.cursor_visible());
}

// Ten seconds of the program's clock, which runs ten times as fast: the
// real wait of this kind is the keyboard test's.
TEST(CommandLineErrorBox, WithoutAKeyItEndsAfterTenSeconds) {
    const auto start = std::chrono::steady_clock::now();
    test::SessionOptions options;
    options.environment = test::faked_clock("+0 x10");
    TerminalSession session({ZELMORA_BINARY, "-Q"}, options);
    ASSERT_TRUE(session.wait_until([&] { return box_shown(session); }));
    const auto shown = std::chrono::steady_clock::now();
    EXPECT_EQ(session.wait_exit(13s), 1);
    const auto end = std::chrono::steady_clock::now();
    // 9 to 10 seconds of its clock: not 5, not 20.
    EXPECT_GE(end - shown, 800ms);
    EXPECT_LT(end - start, 1900ms);
}

TEST(CommandLineErrorBox, HeadlessTheMessageGoesToStandardErrorAtOnce) {
    const auto start = std::chrono::steady_clock::now();
    const test::ProcessResult result = test::run_without_terminal({ZELMORA_BINARY, "-Q"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, "Command-line Error: Invalid parameter - Q\n");
    EXPECT_EQ(result.out, "");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

}  // namespace
}  // namespace zelmora
