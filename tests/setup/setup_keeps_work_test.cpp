// Keys, files and values a careless sysop may give the setup program: none
// of them may throw away what he has entered, or change a value he did not
// touch.

#include <gtest/gtest.h>

#include <string>

#include "tests/setup/setup_session.h"

namespace zelmora::setup_test {
namespace {

namespace xterm = test::xterm;

using SetupKeepsWork = SetupSession;

const std::string erase_two = std::string(xterm::backspace) + std::string(xterm::backspace);

bool question_shown(const TerminalSession& s) {
    return s.screen_text().find("Are you sure?") != std::string::npos;
}

// Terminals send Alt plus Enter, Tab, Space, Backspace or a control key as
// Esc and the key in one write. None of them is Esc: no question opens, the
// program goes on, and the edit is still there to be saved.
TEST_F(SetupKeepsWork, EscPairsInOneWriteAreAltKeysThatDoNothing) {
    write_board(board(), standard_ini());
    const std::string before = ini_bytes();
    TerminalSession& s = start();
    ASSERT_TRUE(type_until(std::string(xterm::tab) + erase_two + "20", [&] {
        return text_in(s, 54, 7, "20", 0x1E);
    })) << s.screen_text();

    for (const char* pair : {"\x1b\r", "\x1b\t", "\x1b ", "\x1b\x7f", "\x1b\x01"}) {
        // A Tab after the pair shows the pair has been read: the focus moves
        // on only when no question holds it, and comes back with Shift-Tab.
        ASSERT_TRUE(type_until(std::string(pair) + std::string(xterm::tab),
                               [&] { return field_focused(2); }))
            << testing::PrintToString(std::string(pair)) << "\n"
            << s.screen_text();
        EXPECT_FALSE(question_shown(s)) << s.screen_text();
        EXPECT_TRUE(text_in(s, 54, 7, "20", 0x1F)) << s.screen_text();
        ASSERT_TRUE(type_until(xterm::shift_tab, [&] { return field_focused(1); }));
    }
    EXPECT_FALSE(s.wait_exit(0ms).has_value());
    EXPECT_EQ(ini_bytes(), before);

    ASSERT_TRUE(type_until(xterm::alt('o'), [&] { return question_shown(s); }));
    EXPECT_EQ(answer_and_exit("y"), 0);
    EXPECT_NE(ini_bytes().find("Days Warning = 20 \r\n"), std::string::npos) << ini_bytes();
}

}  // namespace
}  // namespace zelmora::setup_test
