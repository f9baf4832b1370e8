// A run that waits for a user record a node holds: at the terminal the run
// screen's bottom frame says what it waits for and for how long, and shows
// the frame again once the node lets go; headless the wait goes unsaid.
// The real program beside another process that holds the lock, as a BBS
// node would.

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/run/run_board.h"
#include "tests/support/file_io.h"
#include "tests/support/lock_holder.h"
#include "tests/support/pc_colours.h"

namespace zelmora {
namespace {

using namespace std::chrono_literals;
using bbsgen::DateSpec;
using run_test::repeated;
using run_test::RunBoard;
using run_test::user;
using test::TerminalSession;

constexpr std::int64_t record_size = 1024;

constexpr int blue = 1;
constexpr int white = 15;
constexpr int yellow = 14;

// The run window's frame at 0-based column 2, row 1, 74 x 22: its bottom
// row is screen row 22, from column 2 to 75.
constexpr int frame_left = 2;
constexpr int bottom_row = 22;
constexpr int list_top = 7;

std::string text_at(const TerminalSession& s, int column, int row, int count) {
    return s.text_at(column, row, count);
}

// The run window's frame: full blocks at the sides, lower half blocks along
// the bottom.
const std::string bare_bottom_frame = "\u2588" + repeated("\u2584", 72) + "\u2588";

void expect_colour(const TerminalSession& s, int column, int row, int count, int foreground,
                   int background) {
    for (int i = 0; i < count; ++i) {
        const test::ScreenCell c = s.cell(column + i, row);
        EXPECT_EQ(c.foreground, test::ansi_colour(foreground)) << column + i << "," << row;
        EXPECT_EQ(c.background, test::ansi_colour(background)) << column + i << "," << row;
    }
}

void describe_four(RunBoard& board) {
    board.description.users = {
        user("Sam Sysop", 100, DateSpec::none(), DateSpec::at(0)),
        user("Ann Good", 30, DateSpec::at(100), DateSpec::at(-5)),
        user("Carl Third", 30, DateSpec::at(200), DateSpec::at(-1)),
        user("Dora Fourth", 30, DateSpec::at(300), DateSpec::at(-1)),
    };
    bbsgen::IniSpec ini;
    ini.global_header = true;
    ini.global = {{"Pay Level", "30+"}};
    ini.product = {{"Days Warning", "15"}};
    board.description.ini = ini;
}

TEST(RunWait, TheBottomFrameSaysWhatTheRunWaitsForUntilTheNodeLetsGo) {
    RunBoard board;
    describe_four(board);
    // Once the node lets go, the run would be through its last records and
    // gone in a moment, quicker than a loaded machine lets the test look:
    // the fault injector holds it at the first write of its log, after the
    // last record is listed, until the test has seen the screen.
    const auto& bbs = board.write(ZELMORA_FAULTY_BINARY);
    const std::filesystem::path release = std::filesystem::path(board.root()) / "RELEASE";
    test::SessionOptions options = board.session_options();
    options.environment.push_back("ZEL_FAULT_PLAN=write:1:HOLD:ZELMORA.LOG");
    options.environment.push_back("ZEL_FAULT_RELEASE=" + release.string());
    test::LockHolder node((bbs.mwork_dir / "USERS.DAT").string());
    ASSERT_TRUE(node.lock(2 * record_size, record_size));  // record 3

    TerminalSession s({board.program(), bbs.ini_path}, options);
    // A second into the wait the notice comes, and it counts on. The seconds
    // are read as they are shown: a loaded machine may let the test see the
    // screen only every few seconds, past any one count.
    const std::string notice = " Waiting for USERS.DAT record 3: ";
    const auto seconds_shown = [&]() -> int {
        const std::string shown = text_at(s, frame_left + 2, bottom_row, 40);
        if (!shown.starts_with(notice)) return 0;
        std::size_t digits = 0;
        while (notice.size() + digits < shown.size() &&
               std::isdigit(static_cast<unsigned char>(shown[notice.size() + digits])))
            ++digits;
        if (digits == 0 || shown.compare(notice.size() + digits, 3, " s ") != 0) return 0;
        return std::stoi(shown.substr(notice.size(), digits));
    };
    ASSERT_TRUE(s.wait_until([&] { return seconds_shown() >= 1; }, 60s)) << s.screen_text();
    const int first = seconds_shown();
    ASSERT_TRUE(s.wait_until([&] { return seconds_shown() > first; }, 60s)) << s.screen_text();
    // In the frame, between its corners, yellow on the window's blue; the
    // frame goes on after it.
    const std::string count = std::to_string(seconds_shown());
    const int said = static_cast<int>(notice.size() + count.size()) + 3;  // 37 for "2 s "
    EXPECT_EQ(text_at(s, frame_left, bottom_row, 74),
              "\u2588\u2584" + notice + count + " s " + repeated("\u2584", 71 - said) + "\u2588");
    expect_colour(s, frame_left + 2, bottom_row, said, yellow, blue);
    expect_colour(s, frame_left + 2 + said, bottom_row, 72 - said, white, blue);
    // Records 1 and 2 are listed; record 3 is what it waits for.
    EXPECT_EQ(text_at(s, frame_left + 3, list_top + 1, 6), "000002");
    EXPECT_EQ(text_at(s, frame_left + 3, list_top + 2, 6), "      ");

    ASSERT_TRUE(node.unlock(2 * record_size, record_size));
    // Once it has the record the run goes on, and the frame is whole again,
    // in its own colours.
    ASSERT_TRUE(s.wait_until(
        [&] {
            return text_at(s, frame_left + 3, list_top + 3, 6) == "000004" &&
                   text_at(s, frame_left, bottom_row, 74) == bare_bottom_frame;
        },
        60s))
        << s.screen_text();
    expect_colour(s, frame_left, bottom_row, 74, white, blue);
    test::write_file(release, "");
    EXPECT_EQ(s.wait_exit(60s), 0);
}

// Headless (from cron, output piped) a wait is not reported: cron would
// mail every one to the sysop. A run that went well prints nothing at all.
TEST(RunWait, HeadlessTheWaitPrintsNothing) {
    RunBoard board;
    describe_four(board);
    const auto& bbs = board.write();
    test::LockHolder node((bbs.mwork_dir / "USERS.DAT").string());
    ASSERT_TRUE(node.lock(2 * record_size, record_size));  // record 3

    test::HeadlessProcess run(
        {"/usr/bin/env", "-C", board.root().string(), board.program(), bbs.ini_path},
        board.environment());
    // Longer than a wait goes unshown at the terminal.
    std::this_thread::sleep_for(2500ms);
    ASSERT_FALSE(run.wait_exit(200ms)) << "the run did not wait for record 3";
    ASSERT_TRUE(node.unlock(2 * record_size, record_size));
    const auto result = run.wait_exit();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->exit_code, 0);
    EXPECT_EQ(result->err, "");
    EXPECT_EQ(result->out, "");
    EXPECT_NE(board.log_text().find("[end of transactions]"), std::string::npos);
}

}  // namespace
}  // namespace zelmora
