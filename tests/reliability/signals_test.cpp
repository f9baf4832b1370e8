// Ctrl-C, SIGINT, SIGTERM, SIGHUP and a hung-up terminal, sent to the real
// binary while it waits: at a question, at a box, and for a record that a
// node holds locked.

#include <signal.h>
#include <termios.h>

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>

#include "tests/reliability/board_fixture.h"
#include "tests/support/xterm_keys.h"

namespace zelmora::reliability {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

void expect_terminal_restored(const test::TerminalSession& s) {
    EXPECT_FALSE(s.alternate_screen());
    EXPECT_TRUE(s.cursor_visible());
    EXPECT_TRUE(s.modes().c_lflag & ECHO);
    EXPECT_TRUE(s.modes().c_lflag & ICANON);
}

class Signals : public BoardTest {};

// Ctrl-C is this host's Ctrl-Break: at the "Create new?" question it is Esc,
// which answers No at once (the question itself waits 5 seconds), and the
// program does not die of it.
TEST_F(Signals, CtrlCAndSigintAtAQuestionActAsEsc) {
    make_board(false);
    for (const bool typed : {true, false}) {
        auto s = start_at_terminal({"C:\\ZELMORA\\ZELMORA.INI"});
        ASSERT_TRUE(s->wait_for_text("Create new?")) << s->screen_text();
        const auto sent = Clock::now();
        if (typed) {
            s->type(test::xterm::ctrl_c);
        } else {
            s->send_signal(SIGINT);
        }
        EXPECT_EQ(s->wait_exit(5s), 1) << typed;
        EXPECT_LT(Clock::now() - sent, 2s) << typed;
        expect_terminal_restored(*s);
        EXPECT_FALSE(fs::exists(scratch_.path() / "ZELMORA" / "ZELMORA.INI")) << typed;
    }
}

struct Stop {
    const char* name;
    int signal;
};
void PrintTo(const Stop& s, std::ostream* os) {
    *os << s.name;
}

class StopSignals : public BoardTest, public ::testing::WithParamInterface<Stop> {};

TEST_P(StopSignals, AtATerminalTheQuestionEndsWithOneAndTheTerminalIsRestored) {
    make_board(false);
    auto s = start_at_terminal({"C:\\ZELMORA\\ZELMORA.INI"});
    ASSERT_TRUE(s->wait_for_text("Create new?"));
    ASSERT_TRUE(s->alternate_screen());
    const auto sent = Clock::now();
    s->send_signal(GetParam().signal);
    EXPECT_EQ(s->wait_exit(5s), 1);
    EXPECT_LT(Clock::now() - sent, 2s);
    expect_terminal_restored(*s);
    EXPECT_FALSE(fs::exists(scratch_.path() / "ZELMORA" / "ZELMORA.INI"));
    // Said after the screen is given back, where the sysop can read it.
    const std::string said =
        std::string("Zelmora: stopped by ") + (GetParam().signal == SIGTERM ? "SIGTERM" : "SIGHUP");
    EXPECT_NE(s->output().find(said), std::string::npos) << s->output();
}

// Headless, the program is waiting for SYSDAT1.DAT's record, which a node
// holds: the wait (waits growing to a second, up to a minute) ends at once.
TEST_P(StopSignals, HeadlessAWaitForALockedRecordEndsAtOnceWithOne) {
    const auto& board = make_board();
    NodeLock node(board.main_dir / "SYSDAT1.DAT", 0, 4096);
    auto p = start_headless({board.ini_path});
    std::this_thread::sleep_for(300ms);  // into its retries
    const auto sent = Clock::now();
    p->send_signal(GetParam().signal);
    const auto result = p->wait_exit(5s);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->exit_code, 1);
    EXPECT_LT(Clock::now() - sent, 1s);
    EXPECT_EQ(result->out, "");
    // A nightly job's mail says why the exit code is 1.
    const std::string said = std::string("Zelmora: stopped by ") +
                             (GetParam().signal == SIGTERM ? "SIGTERM" : "SIGHUP") + "\n";
    EXPECT_EQ(result->err, said);
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignals,
                         ::testing::Values(Stop{"Sigterm", SIGTERM}, Stop{"Sighup", SIGHUP}),
                         [](const auto& test) { return std::string(test.param.name); });

// Closing a terminal (a dropped connection) hangs its program up, and only
// that one: two programs wait in the command-line box (10 seconds each).
TEST_F(Signals, AHungUpTerminalEndsItsProgramAndOnlyThatOne) {
    make_board();
    auto first = start_at_terminal({"-Q"});
    auto second = start_at_terminal({"-Q"});
    ASSERT_TRUE(first->wait_for_text("Invalid parameter - Q"));
    ASSERT_TRUE(second->wait_for_text("Invalid parameter - Q"));
    const auto closed = Clock::now();
    first->hang_up();
    EXPECT_EQ(first->wait_exit(5s), 1);
    EXPECT_LT(Clock::now() - closed, 3s);
    EXPECT_FALSE(second->wait_exit(0ms).has_value());
    second->type("x");
    EXPECT_EQ(second->wait_exit(5s), 1);
    expect_terminal_restored(*second);
}

}  // namespace
}  // namespace zelmora::reliability
