// The setup program's driver: the guard against a screen nobody attends, the
// run without a terminal, and a board that cannot be found.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/setup/setup_session.h"
#include "tests/support/faked_clock.h"

namespace zelmora::setup_test {
namespace {

namespace xterm = test::xterm;

using SetupDriver = SetupSession;

// Both 20-second time-outs of the guard, on a clock that runs ten times as
// fast: 2 seconds of the test's each. Both are waits for a key with a
// time-out, whose real wait is the keyboard test's.
TEST_F(SetupDriver, NobodyAtTheKeyboardEndsTheSetupProgramByItself) {
    write_board(board(), standard_ini());
    const std::string before = ini_bytes();
    const auto started = std::chrono::steady_clock::now();
    TerminalSession& s = start({}, test::faked_clock("+0 x10"));

    ASSERT_TRUE(s.wait_for_text("Are you awake?", 25s)) << s.screen_text();
    const auto asked = std::chrono::steady_clock::now();
    // 18 seconds of the program's clock or more: not the 10 of a question.
    EXPECT_GE(asked - started, 1800ms);
    EXPECT_TRUE(s.wait_for_text("Zelmora - Keyboard timeout"));

    EXPECT_EQ(s.wait_exit(25s), 0);
    const auto ended = std::chrono::steady_clock::now();
    EXPECT_GE(ended - asked, 1800ms);
    EXPECT_EQ(ini_bytes(), before);
}

// With no terminal it ends at once, saying why on standard error.
TEST_F(SetupDriver, WithoutATerminalItEndsAtOnceSayingWhy) {
    write_board(board(), standard_ini());
    const std::string before = ini_bytes();
    const auto started = std::chrono::steady_clock::now();
    const test::ProcessResult result = test::run_without_terminal(
        {"/usr/bin/env", "-C", root_, ZELMORA_BINARY, bbs_.ini_path, "-S"},
        {"ZELMORA_DRIVES=" + drives()});
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Zelmora - Setup: The setup program needs a terminal\n");
    EXPECT_EQ(ini_bytes(), before);
}

// The BBS was not found: the sysop is told so, and the setup program opens
// on the System Variables panel, where the node main path is set.
TEST_F(SetupDriver, ABoardThatCannotBeFoundOpensOnThePanel) {
    bbsgen::BbsDescription d = board();
    d.node_main_text = "C:\\NOWHERE\\";
    write_board(d, standard_ini());
    TerminalSession& s = launch({ZELMORA_BINARY, bbs_.ini_path});
    ASSERT_TRUE(s.wait_for_text("Couldn't init API - check \"System Options\"")) << s.screen_text();
    s.type(" ");
    ASSERT_TRUE(s.wait_until([&] { return text_in(s, 31, 9, "System Variables", 0x4E); }))
        << s.screen_text();
    settle();
    EXPECT_TRUE(text_in(s, 8, 14, " Node 1 Main Path:", 0x17));
    EXPECT_TRUE(button_focused(2));
    // The main path the node's SYSDAT2.DAT names, where the BBS is not.
    EXPECT_TRUE(text_in(s, 28, 14, "C:\\NOWHERE\\", 0x1F));
    EXPECT_TRUE(text_in(s, 28, 15, "C:\\NOWHERE\\DISPLAY\\", 0x1F));
    ASSERT_TRUE(type_until(xterm::esc, [&] {
        return button_focused(2) && text_in(s, 4, 9, "    Logon (Ansi):", 0x17);
    }));
    s.type(xterm::alt('c'));
    ASSERT_TRUE(s.wait_for_text("Abandon changes and exit"));
    EXPECT_EQ(answer_and_exit("y"), 0);
}

// No SYSDAT2.DAT anywhere (the board's share not mounted, say): the panel
// shows the node path the file names, and a save that did not touch it
// writes it back as it was.
TEST_F(SetupDriver, ANodePathThatFindsNothingIsShownAndSavedBack) {
    std::string ini = standard_ini();
    ini.insert(ini.find("Pay Level"), "Node Main = C:\\BOARD\\NODE1\r\n");
    write_board(board(), ini);
    fs::remove(bbs_.node_dir / "SYSDAT2.DAT");
    TerminalSession& s = launch({ZELMORA_BINARY, bbs_.ini_path, "-S"});
    ASSERT_TRUE(s.wait_for_text("Couldn't init API - check \"System Options\"")) << s.screen_text();
    s.type(" ");
    ASSERT_TRUE(s.wait_until([&] { return text_in(s, 31, 9, "System Variables", 0x4E); }))
        << s.screen_text();
    settle();
    EXPECT_TRUE(text_in(s, 28, 14, "C:\\BOARD\\NODE1", 0x1F)) << s.screen_text();
    EXPECT_TRUE(text_in(s, 28, 15, "C:\\BOARD\\NODE1\\DISPLAY\\", 0x1F));
    ASSERT_TRUE(type_until(xterm::esc, [&] { return button_focused(2); }));
    s.type(xterm::alt('o'));
    ASSERT_TRUE(s.wait_for_text("Save changes and exit"));
    EXPECT_EQ(answer_and_exit("y"), 0);
    EXPECT_NE(ini_bytes().find("Node Main = C:\\BOARD\\NODE1 \r\n"), std::string::npos)
        << ini_bytes();
}

}  // namespace
}  // namespace zelmora::setup_test
