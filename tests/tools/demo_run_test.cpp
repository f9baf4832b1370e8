// The demo as the README promises it: the real program over the demo board
// with the sample templates installed beside it, on a faked day, and what it
// posted read back with zelmora-readmsgs. The reader's own code must agree
// with the program's writer on every field, or it marks the message.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/run/run_board.h"
#include "tests/support/file_io.h"
#include "tests/support/shell_command.h"
#include "tools/demo_bbs.h"

namespace zelmora::bbsgen {
namespace {

namespace fs = std::filesystem;
using run_test::RunBoard;

using Output = test::ShellResult;

Output reader(const RunBoard& board, const std::string& conference) {
    const std::string command = "ZELMORA_DRIVES='" + board.board().drives + "' " + ZEL_BINARY_DIR +
                                "/tools/msgbase/zelmora-readmsgs 'C:\\TRIBBS' " + conference +
                                " 2>&1";
    return test::run_shell(command);
}

class DemoRun : public ::testing::Test {
  protected:
    void SetUp() override {
        board_.description = demo_description(run_test::board_day);
        board_.write();
        board_.install_sample_templates();
        const auto run = board_.run({"C:\\ZELMORA\\ZELMORA.INI"});
        ASSERT_EQ(run.exit_code, 0) << run.err;
        ASSERT_EQ(run.err, "");
    }
    std::string display(const char* name) const {
        return test::read_file(board_.board().display_dir / name);
    }
    RunBoard board_;
};

TEST_F(DemoRun, TheRemindersReadBackWhole) {
    const Output out = reader(board_, "2");
    EXPECT_EQ(out.status, 0) << out.text;
    EXPECT_EQ(out.text.find('!'), std::string::npos) << out.text;
    // Bob Baker's window opens today, 15 days before 30 March 2026.
    const std::string bob =
        "Message 1 (record 1)\n"
        "  From:       Sam Sysop\n"
        "  To:         Bob Baker\n"
        "  Subject:    Subscription Expiry\n"
        "  Date:       03/15/26 10:00\n"
        "  Flags:      bit 2 (private)\n"
        "  Attachment: RENEWAL.TXT\n";
    EXPECT_NE(out.text.find(bob), std::string::npos) << out.text;
    EXPECT_NE(out.text.find("\n    Dear Bob,\n"
                            "     \n"
                            "    this is a friendly reminder from The Demo Board: your "
                            "subscription runs out\n"
                            "    on Monday, March 30th, 2026. That is 15 days from today.\n"
                            "     \n"
                            "    To keep your access, renew before then. The attached file, "
                            "RENEWAL.TXT,\n"),
              std::string::npos)
        << out.text;
    EXPECT_NE(out.text.find("  To:         Larry Lang\n"), std::string::npos);
    EXPECT_NE(out.text.find("    (Sent automatically on March 15th, 2026 at 10:00am.)\n"),
              std::string::npos)
        << out.text;
}

// Bob Baker is user record 3, Erin Evans (expired yesterday) record 6. The
// boxes keep their right edge in column 73 whatever the values.
TEST_F(DemoRun, TheSampleBulletinsExpandInTheirColumns) {
    const std::string bbs = display("3.BBS");
    EXPECT_NE(bbs.find("@X09 \xB3@X07  Subscriber:  @X0FBob Baker" + std::string(46, ' ') +
                       "@X09\xB3\r\n"),
              std::string::npos)
        << bbs;
    EXPECT_NE(bbs.find("@X09 \xB3@X07  Expires:     @X0FMonday, March 30th, 2026" +
                       std::string(31, ' ') + "@X09\xB3\r\n"),
              std::string::npos)
        << bbs;

    const std::string ans = display("3.ANS");
    EXPECT_NE(ans.find("\x1b[1;34m \xBA\x1b[1;37m  Hello \x1b[1;33mBob Baker" +
                       std::string(21 + 32, ' ') + "\x1b[1;34m\xBA\r\n"),
              std::string::npos)
        << ans;
    EXPECT_NE(ans.find("\x1b[1;34m \xBA\x1b[0;37m  runs out on \x1b[1;37mMarch 30th, 2026" +
                       std::string(4 + 36, ' ') + "\x1b[1;34m\xBA\r\n"),
              std::string::npos)
        << ans;

    const std::string rip = display("3.RIP");
    EXPECT_EQ(rip.rfind("!|*\r\n!|S0101\r\n!|B1414GO6Y\r\n", 0), 0u) << rip;
    EXPECT_NE(rip.find("!|c0F|m1K2E|THello Bob Baker,\r\n"), std::string::npos) << rip;

    const std::string expired = display("6.RIP");
    EXPECT_NE(expired.find("!|c0F|m1K3A|Tended on Saturday, March 14th, 2026.\r\n"),
              std::string::npos)
        << expired;
    EXPECT_FALSE(fs::exists(board_.board().display_dir / "5.RIP"));  // Dave's warning skipped
}

}  // namespace
}  // namespace zelmora::bbsgen
