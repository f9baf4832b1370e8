// SIGTERM and SIGHUP in the middle of a run, at a terminal: the program is
// waiting for a user record that a node holds; it stops before touching it,
// with the reminders of the records before it complete in the message
// base, the terminal restored and exit code 1.

#include <signal.h>
#include <termios.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/reliability/board_fixture.h"
#include "tests/reliability/message_base_check.h"
#include "tests/run/run_board.h"
#include "tests/support/file_io.h"

namespace zelmora::reliability {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class StopMidRun : public ::testing::TestWithParam<int> {};

TEST_P(StopMidRun, StopsBeforeTheHeldRecordWithTheBaseWholeAndTheTerminalRestored) {
    using D = bbsgen::DateSpec;
    run_test::RunBoard board;
    run_test::describe_every_kind(board, {{"Message", "C:\\ZELMORA\\REMIND.TXT"}});
    for (int i = 11; i <= 40; ++i)
        board.description.users.push_back(
            run_test::user("Warned User" + std::to_string(i), 30, D::at(15), D::at(-2)));
    board.description.text_files = {{"ZELMORA\\REMIND.TXT", {"Dear @FIRST@,", "renew soon."}}};
    board.write();
    const fs::path mwork = board.board().mwork_dir;
    // Record 25 is held: Fred (record 7) and records 11 to 24 are reminded
    // before the run gets there.
    NodeLock node(mwork / "USERS.DAT", 24 * 1024, 1024);
    test::TerminalSession s({board.program(), board.board().ini_path}, board.session_options());
    const auto give_up = Clock::now() + 20s;
    while (fs::exists(mwork / "M0001.HDR") ? fs::file_size(mwork / "M0001.HDR") < 15 * 1024
                                           : true) {
        ASSERT_LT(Clock::now(), give_up) << s.screen_text();
        s.pump_for(20ms);
    }
    s.pump_for(300ms);  // waiting for record 25 now
    const auto sent = Clock::now();
    s.send_signal(GetParam());
    EXPECT_EQ(s.wait_exit(5s), 1);
    EXPECT_LT(Clock::now() - sent, 2s);
    EXPECT_FALSE(s.alternate_screen());
    EXPECT_TRUE(s.cursor_visible());
    EXPECT_TRUE(s.modes().c_lflag & ECHO);
    const MessageBaseFacts facts = check_message_base(mwork, 1);
    EXPECT_EQ(facts.headers, 15u);
    // Each of the 15 credited in full: the sender, the system's counter.
    EXPECT_EQ(test::le32(test::file_bytes(mwork / "USERS.DAT"), 448), 15u);
    EXPECT_EQ(test::le16(test::file_bytes(board.board().main_dir / "SYSDAT1.DAT"), 1431), 15u);
    // Record 25 itself was not written.
    node.release();
    EXPECT_EQ(test::read_file(mwork / "USERS.DAT").size(), 40u * 1024);
}

INSTANTIATE_TEST_SUITE_P(Signals, StopMidRun, ::testing::Values(SIGTERM, SIGHUP),
                         [](const auto& test) {
                             return std::string(test.param == SIGTERM ? "Sigterm" : "Sighup");
                         });

}  // namespace
}  // namespace zelmora::reliability
