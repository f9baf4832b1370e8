// A record that a node holds locked: the program waits for it, a second at a
// time, and goes on as soon as the node lets go.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/reliability/board_fixture.h"
#include "tests/support/faked_clock.h"

namespace zelmora::reliability {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class LockWait : public BoardTest {};

// The program's clock runs 10 times as fast: its one-second retries come
// every 100 ms here (the real second is waited out by the shared-file test).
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
