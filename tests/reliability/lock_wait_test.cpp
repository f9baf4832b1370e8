// A record that a node holds locked: the program waits for it, trying again
// and again, and goes on as soon as the node lets go.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/reliability/board_fixture.h"
#include "tests/reliability/message_base_check.h"
#include "tests/run/run_board.h"
#include "tests/support/faked_clock.h"
#include "tests/support/file_io.h"

namespace zelmora::reliability {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class LockWait : public BoardTest {};

// The program's clock runs 10 times as fast: its waits of up to a second
// take up to 100 ms here (the real ones are waited out by the shared-file
// test).
TEST_F(LockWait, AReadWaitsForTheNodesLockAndSucceedsOnceItIsReleased) {
    const auto& board = make_board();
    NodeLock node(board.main_dir / "SYSDAT1.DAT", 0, 4096);
    const auto start = Clock::now();
    auto p = start_headless({board.ini_path}, test::faked_clock("+0 x10"));
    std::this_thread::sleep_for(600ms);
    EXPECT_FALSE(p->wait_exit(0ms).has_value()) << "did not wait for the record";
    node.release();
    const auto result = p->wait_exit(10s);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->exit_code, 0);
    EXPECT_EQ(result->err, "");
    EXPECT_EQ(result->out, "");
    EXPECT_GE(Clock::now() - start, 600ms);
}

}  // namespace
}  // namespace zelmora::reliability

namespace zelmora::reliability {
namespace {

// The recipient's mail counter in USERS.SPM is written after the reminder is
// posted; while a node holds that record the write waits, and it goes
// through, counted once, as soon as the node lets go.
TEST(LockWaitInARun, AWriteWaitsForTheNodesLockAndSucceedsOnceItIsReleased) {
    run_test::RunBoard board;
    run_test::describe_every_kind(board, {{"Message", "C:\\ZELMORA\\REMIND.TXT"}});
    board.description.users[6].mail_counter = 2;  // Fred Warned, record 7
    board.description.text_files = {{"ZELMORA\\REMIND.TXT", {"Dear @FIRST@,", "renew soon."}}};
    board.write();
    const fs::path spm = board.board().mwork_dir / "USERS.SPM";
    NodeLock node(spm, 6 * 13, 13);
    test::HeadlessProcess p(
        {"/usr/bin/env", "-C", board.root().string(), board.program(), board.board().ini_path},
        board.faster_environment());
    std::this_thread::sleep_for(600ms);
    EXPECT_FALSE(p.wait_exit(0ms).has_value()) << "did not wait for the record";
    EXPECT_EQ(test::le16(test::file_bytes(spm), 6 * 13 + 8), 2u);
    node.release();
    const auto result = p.wait_exit(10s);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->exit_code, 0) << result->err;
    EXPECT_EQ(result->err, "");
    EXPECT_EQ(test::le16(test::file_bytes(spm), 6 * 13 + 8), 3u);
    EXPECT_EQ(check_message_base(board.board().mwork_dir, 1).headers, 1u);
}

}  // namespace
}  // namespace zelmora::reliability
