// The run screen as the sysop sees it: the real program in a terminal, read
// back through a terminal emulator. A node's lock on a user record (taken
// by another process, as a running BBS node would) holds the run at a
// chosen record, and a pipe in the log's place holds it while the log is
// written, so each picture is looked at while it stands still.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tests/run/run_board.h"
#include "tests/support/lock_holder.h"
#include "tests/support/pc_colours.h"

namespace zelmora {
namespace {

namespace fs = std::filesystem;
using bbsgen::DateSpec;
using run_test::RunBoard;
using run_test::user;
using test::TerminalSession;

constexpr std::int64_t record_size = 1024;

constexpr int blue = 1;
constexpr int red = 4;
constexpr int white = 15;
constexpr int yellow = 14;

// count cells from (column, row) as UTF-8, 0-based screen positions.
std::string text_at(const TerminalSession& s, int column, int row, int count) {
    return s.text_at(column, row, count);
}

void expect_colour(const TerminalSession& s, int column, int row, int count, int foreground,
                   int background) {
    for (int i = 0; i < count; ++i) {
        const test::ScreenCell c = s.cell(column + i, row);
        EXPECT_EQ(c.foreground, test::ansi_colour(foreground)) << column + i << "," << row;
        EXPECT_EQ(c.background, test::ansi_colour(background)) << column + i << "," << row;
    }
}

// Fifteen users: one of every status, a long name, an empty last call.
void describe_fifteen(RunBoard& board) {
    board.description.users = {
        user("Sam Sysop", 100, DateSpec::none(), DateSpec::at(0)),       // 0: exempt
        user("Ann Good", 30, DateSpec::at(100), DateSpec::at(-5)),       // 1
        user("Fred Warned", 30, DateSpec::at(15), DateSpec::at(-2)),     // 2
        user("Eve Yesterday", 30, DateSpec::at(-1), DateSpec::at(-20)),  // 3
        user("Gina Skip", 30, DateSpec::at(14), DateSpec::at(-2)),       // 4
        user("Maximilian Longname-Smythe The Third", 30, DateSpec::at(50), DateSpec::at(-3)),
        user("Nell Nocall", 30, DateSpec::at(15), DateSpec::none()),  // 2, never called
    };
    for (int n = 8; n <= 15; ++n)
        board.description.users.push_back(
            user("User " + std::to_string(n), 30, DateSpec::at(200), DateSpec::at(-1)));
    bbsgen::IniSpec ini;
    ini.global_header = true;
    ini.global = {{"Pay Level", "30+"}};
    ini.product = {{"Days Warning", "15"}};
    board.description.ini = ini;
}

// The window sits at 0-based column 2, row 1; inside it, column c and row r
// are screen column 2 + c and row 1 + r.
constexpr int left = 2;
constexpr int top = 1;

std::string list_line(const TerminalSession& s, int list_row) {
    return text_at(s, left + 3, top + 6 + list_row, 66);
}

const std::string counters_at_record_14 =
    "Status: X = 00002  * = 00001  ! = 00008  = = 00001  \u221A = 00001";
constexpr int foot = top + 20;

// One run of the program for the whole suite, held by a node's lock on
// record 14: thirteen records done, the 13th went onto the last row and the
// list moved up by one, so the 14th will go onto the last row again. The
// tests look at that picture in turn; the last one lets the run go on to the
// log and to its end, so it must stay last.
class RunScreen : public testing::Test {
  protected:
    struct HeldRun {
        RunBoard board;
        std::unique_ptr<test::LockHolder> node;
        std::unique_ptr<TerminalSession> session;
        bool held = false;
    };

    static void SetUpTestSuite() {
        run_ = std::make_unique<HeldRun>();
        describe_fifteen(run_->board);
        // The build with the fault injector, whose plan holds the opening of
        // the log until the last test lets it go.
        const auto& bbs = run_->board.write(ZELMORA_FAULTY_BINARY);
        run_->node = std::make_unique<test::LockHolder>((bbs.mwork_dir / "USERS.DAT").string());
        if (!run_->node->lock(13 * record_size, record_size)) return;  // record 14
        test::SessionOptions options = run_->board.session_options();
        options.environment.push_back("ZEL_FAULT_PLAN=open:1:HOLD:ZELMORA.LOG");
        options.environment.push_back("ZEL_FAULT_RELEASE=" + release_path().string());
        run_->session = std::make_unique<TerminalSession>(
            std::vector<std::string>{run_->board.program(), bbs.ini_path}, options);
        TerminalSession& s = *run_->session;
        // Waiting for the whole picture: the terminal may get a frame in pieces.
        run_->held = s.wait_until([&] {
            return text_at(s, left + 3, top + 17, 66).ends_with("!") &&
                   text_at(s, left + 5, foot, 61) == counters_at_record_14;
        });
    }
    static void TearDownTestSuite() { run_.reset(); }
    static fs::path release_path() { return run_->board.root() / "RELEASE"; }

    void SetUp() override {
        ASSERT_TRUE(run_ && run_->held)
            << "the run did not stop at record 14:\n"
            << (run_ && run_->session ? run_->session->screen_text() : "");
    }

    TerminalSession& session() { return *run_->session; }
    test::LockHolder& node() { return *run_->node; }
    RunBoard& board() { return run_->board; }

    static inline std::unique_ptr<HeldRun> run_;
};

// The header box: yellow on red text in a white on red frame.
TEST_F(RunScreen, HeaderBoxNamesTheProgram) {
    EXPECT_EQ(text_at(session(), left + 28, top + 1, 17), "Zelmora v10.0.1.2");
    expect_colour(session(), left + 28, top + 1, 17, yellow, red);
    EXPECT_EQ(text_at(session(), left + 26, top + 2, 21), "Native Linux edition.");
    expect_colour(session(), left, top, 1, white, red);
    expect_colour(session(), left + 73, top + 3, 1, white, red);
}

// Column heads, alternately white and yellow on the window's blue, and the
// rules above and below the list.
TEST_F(RunScreen, ColumnHeadsAndRules) {
    TerminalSession& s = session();
    EXPECT_EQ(text_at(s, left + 3, top + 4, 63),
              "Rec     Name                     Sec   Expiry    Days  LastCall");
    expect_colour(s, left + 3, top + 4, 3, white, blue);
    expect_colour(s, left + 11, top + 4, 4, yellow, blue);
    expect_colour(s, left + 36, top + 4, 3, white, blue);
    expect_colour(s, left + 42, top + 4, 6, yellow, blue);
    expect_colour(s, left + 52, top + 4, 4, white, blue);
    expect_colour(s, left + 58, top + 4, 8, yellow, blue);
    EXPECT_EQ(text_at(s, left + 1, top + 5, 3), "\u2500\u2500\u2500");
    EXPECT_EQ(text_at(s, left + 70, top + 19, 3), "\u2500\u2500\u2500");
}

// Record 1 has scrolled away; 2 to 13 fill list rows 0 to 11.
TEST_F(RunScreen, TheListHasScrolledByOneRecord) {
    TerminalSession& s = session();
    EXPECT_EQ(list_line(s, 0),
              "000002  Ann Good                   30  06/23/26  100   03/10/26  !");
    EXPECT_EQ(list_line(s, 1),
              "000003  Fred Warned                30  03/30/26  15    03/13/26  X");
    EXPECT_EQ(list_line(s, 2),
              "000004  Eve Yesterday              30  03/14/26  -1    02/23/26  *");
    EXPECT_EQ(list_line(s, 3),
              "000005  Gina Skip                  30  03/29/26  14    03/13/26  =");
    EXPECT_EQ(list_line(s, 4),
              "000006  Maximilian Longname-Smyth  30  05/04/26  50    03/12/26  !");
    EXPECT_EQ(list_line(s, 5),
              "000007  Nell Nocall                30  03/30/26  15    01/01/01  X");
    EXPECT_EQ(list_line(s, 11),
              "000013  User 13                    30  10/01/26  200   03/14/26  !");
    EXPECT_EQ(list_line(s, 12), std::string(66, ' '));
}

// The colours of one line and of each status letter.
TEST_F(RunScreen, ListLinesAndStatusLettersInTheirColours) {
    TerminalSession& s = session();
    const int fred = top + 7;
    expect_colour(s, left + 3, fred, 6, white, blue);
    expect_colour(s, left + 11, fred, 11, yellow, blue);
    expect_colour(s, left + 38, fred, 2, white, blue);
    expect_colour(s, left + 42, fred, 8, yellow, blue);
    expect_colour(s, left + 52, fred, 2, white, blue);
    expect_colour(s, left + 58, fred, 8, yellow, blue);
    expect_colour(s, left + 68, top + 6, 1, 10, blue);  // !
    expect_colour(s, left + 68, top + 7, 1, 14, blue);  // X
    expect_colour(s, left + 68, top + 8, 1, 12, blue);  // *
    expect_colour(s, left + 68, top + 9, 1, 11, blue);  // =
}

// The five counters at the foot.
TEST_F(RunScreen, CountersAtTheFoot) {
    TerminalSession& s = session();
    EXPECT_EQ(text_at(s, left + 5, foot, 61), counters_at_record_14);
    expect_colour(s, left + 5, foot, 8, yellow, blue);
    expect_colour(s, left + 13, foot, 1, 14, blue);
    expect_colour(s, left + 14, foot, 3, yellow, blue);
    expect_colour(s, left + 17, foot, 5, white, blue);
    expect_colour(s, left + 24, foot, 1, 12, blue);
    expect_colour(s, left + 35, foot, 1, 10, blue);
    expect_colour(s, left + 46, foot, 1, 11, blue);
    expect_colour(s, left + 57, foot, 1, 15, blue);
}

// Last: the run goes on to the log and is held there (the opening of the log
// waits until the test lets it go), and then ends with the terminal as it
// found it.
TEST_F(RunScreen, ThenTheLogBoxSpinsOverTheFinishedListAndTheRunEnds) {
    TerminalSession& s = session();
    ASSERT_TRUE(node().unlock(13 * record_size, record_size));
    ASSERT_TRUE(s.wait_for_text("Generating log file"));
    EXPECT_EQ(text_at(s, left + 26, top + 10, 19), "Generating log file");
    // The spinner turns in the cell after the text.
    std::vector<char32_t> seen;
    ASSERT_TRUE(s.wait_until([&] {
        const char32_t ch = s.cell(48, 11).ch;
        if (ch == U' ') return false;  // not turned yet
        if (seen.empty() || seen.back() != ch) seen.push_back(ch);
        return seen.size() >= 3;
    }));
    for (char32_t ch : seen)
        EXPECT_TRUE(ch == U'|' || ch == U'/' || ch == U'-' || ch == U'\\') << int(ch);
    // Behind the box the list ends with records 14 and 15.
    EXPECT_EQ(list_line(s, 10).substr(0, 15), "000014  User 14");
    EXPECT_EQ(list_line(s, 11).substr(0, 15), "000015  User 15");
    EXPECT_EQ(list_line(s, 12), std::string(66, ' '));
    EXPECT_EQ(text_at(s, left + 35, foot, 9), "! = 00010");

    std::ofstream(release_path()) << "go";
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_FALSE(s.alternate_screen());
    EXPECT_TRUE(s.cursor_visible());
    EXPECT_NE(s.modes().c_lflag & ECHO, 0u);
    EXPECT_NE(board().log_text().find("[end of transactions]"), std::string::npos);
}

// SIGTERM ends the run between records: the record in hand is finished,
// no further record is read, no log is written, the terminal is restored
// and the exit code is 1.
TEST(RunScreenStop, AStopRequestEndsTheRunBetweenRecords) {
    RunBoard board;
    describe_fifteen(board);
    // Record 3 is warned: a bulletin would show that it was processed.
    board.description.ini->product.emplace_back("Logon Bbs", "C:\\ZELMORA\\LOGON.BBS");
    board.description.text_files = {{"ZELMORA\\LOGON.BBS", {"Hello @USER@"}}};
    const auto& bbs = board.write();
    test::LockHolder node((bbs.mwork_dir / "USERS.DAT").string());
    ASSERT_TRUE(node.lock(record_size, record_size));  // record 2

    TerminalSession session({board.program(), bbs.ini_path}, board.session_options());
    ASSERT_TRUE(
        session.wait_until([&] { return text_at(session, left + 3, top + 6, 6) == "000001"; }));
    session.send_signal(SIGTERM);
    ASSERT_TRUE(node.unlock(record_size, record_size));
    EXPECT_EQ(session.wait_exit(), 1);
    EXPECT_FALSE(session.alternate_screen());
    EXPECT_NE(session.modes().c_lflag & ECHO, 0u);
    EXPECT_EQ(board.log_text(), "");
    EXPECT_FALSE(fs::exists(bbs.display_dir / "3.BBS"));
}

}  // namespace
}  // namespace zelmora
