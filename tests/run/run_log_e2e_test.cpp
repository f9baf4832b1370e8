// The transaction log of a whole run, byte for byte, and how each kind of
// subscriber is classified in it: the real program over a generated board,
// headless, on a faked day.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <system_error>
#include <vector>

#include "tests/run/run_board.h"
#include "tests/support/lock_holder.h"

namespace zelmora {
namespace {

namespace fs = std::filesystem;

using bbsgen::DateSpec;
using bbsgen::UserSpec;
using run_test::describe_every_kind;
using run_test::dos_lines;
using run_test::RunBoard;
using run_test::user;

const std::string rule(74, '=');

std::vector<std::string> log_head(const std::string& days_line, const std::string& first,
                                  const std::string& fake) {
    return {
        "Zelmora v10.0.1.2 - transaction log created 03/15/2026 at 10:00:00",
        "Native Linux edition.",
        "",
        "",
        "[Configuration]",
        "",
        "Settings read from C:\\ZELMORA\\ZELMORA.INI",
        "Security level mask is level 30 and above.",
        days_line,
        "Language is Default.",
        "First run switch is " + first + ".",
        "Fake run switch is " + fake + ".",
        "",
        "",
        "[Quick Summary]",
        "",
    };
}

// The quick summary: the total, then every category and its count in the
// log's order, and the head of the detailed summary that follows.
std::vector<std::string> quick_summary(int total, const std::array<int, 9>& counts) {
    const char* const categories[] = {
        "Invalid Expiry Dates              ", "Invalid Security Levels           ",
        "Expired Today                     ", "Warned of Expiration              ",
        "Skipped Warnings                  ", "Expiry Exempt                     ",
        "Expired Prior to Today            ", "Good Standing                     ",
        "Non-Subscribers (and never been)  ",
    };
    std::vector<std::string> lines = {
        "Total Records: " + std::to_string(total),
        "",
        "Status                           Total",
        rule,
    };
    for (std::size_t i = 0; i < counts.size(); ++i)
        lines.push_back(categories[i] + std::to_string(counts[i]));
    for (const char* line : {"", "", "[Detailed Summary]", ""})
        lines.emplace_back(line);
    return lines;
}

// The end of the log of a run that posted and wrote nothing.
const std::vector<std::string> nothing_done_end = {
    "[Actions]",
    "",
    "Rec#    Name                            Action",
    rule,
    "(nothing was posted or written)",
    "",
    "",
    "[end of transactions]",
};

std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

const std::vector<std::string> heads = {
    "Rec#    Name                            Sec   Expiry    Days  LastCall",
    rule,
};

std::vector<std::string> every_kind_log(const std::string& first, const std::string& fake) {
    const std::vector<std::string> details = {
        "[1 records with status of: Invalid Expiry Dates]",
        heads[0],
        heads[1],
        "3       Bob Invalid                     30    13-45-96  ----  03-10-26  ",
        "",
        "",
        "[1 records with status of: Invalid Security Levels]",
        heads[0],
        heads[1],
        "4       Carl Lapsed                     30    03-05-26  -10   03-12-26  ",
        "",
        "",
        "[1 records with status of: Expired Today]",
        heads[0],
        heads[1],
        "6       Eve Yesterday                   30    03-14-26  -1    02-23-26  ",
        "",
        "",
        "[2 records with status of: Warned of Expiration]",
        heads[0],
        heads[1],
        "7       Fred Warned                     30    03-30-26  15    03-13-26  ",
        "10      Ivy Called                      30    03-29-26  14    03-14-26  ",
        "",
        "",
        "[1 records with status of: Skipped Warnings]",
        heads[0],
        heads[1],
        "8       Gina Skip                       30    03-29-26  14    03-13-26  ",
        "",
        "",
        "[1 records with status of: Expiry Exempt]",
        heads[0],
        heads[1],
        "1       Sam Sysop                       100   [N/A]     ----  03-15-26  ",
        "",
        "",
        "[1 records with status of: Expired Prior to Today]",
        heads[0],
        heads[1],
        "5       Dora Gone                       10    03-05-26  -10   03-04-26  ",
        "",
        "",
        "[1 records with status of: Good Standing]",
        heads[0],
        heads[1],
        "2       Ann Good                        30    06-23-26  100   03-10-26  ",
        "",
        "",
    };
    return joined({log_head("Callers are warned 15 days in advance.", first, fake),
                   quick_summary(10, {1, 1, 1, 2, 1, 1, 1, 1, 1}), details, nothing_done_end});
}

TEST(RunLog, ListsEverySubscriberUnderItsCategoryByteForByte) {
    RunBoard board;
    describe_every_kind(board);
    const auto& bbs = board.write();
    const auto result = board.run({bbs.ini_path});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(board.log_text(), dos_lines(every_kind_log("disabled", "disabled")));
}

// A node that changes a record after the run has classified it (a rename,
// here) does not change what the log says the run saw.
TEST(RunLog, ListsEachSubscriberAsTheRunReadIt) {
    RunBoard board;
    board.description.users = {
        user("Ann Good", 30, DateSpec::at(100), DateSpec::at(-5)),
        user("Bob Good", 30, DateSpec::at(200), DateSpec::at(-1)),
    };
    bbsgen::IniSpec ini;
    ini.global_header = true;
    ini.global = {{"Pay Level", "30+"}};
    ini.product = {{"Days Warning", "15"}};
    board.description.ini = ini;
    const auto& bbs = board.write();
    const std::string users = (bbs.mwork_dir / "USERS.DAT").string();
    test::LockHolder node(users);
    ASSERT_TRUE(node.lock(1024, 1024));  // record 2: the run waits there

    test::TerminalSession session({board.program(), bbs.ini_path}, board.session_options());
    ASSERT_TRUE(session.wait_for_text("Ann Good")) << session.screen_text();
    {
        std::fstream file(users, std::ios::binary | std::ios::in | std::ios::out);
        const char renamed[12] = "Zed Renamed";
        file.write(renamed, sizeof renamed);  // record 1's name, with its NUL
    }
    ASSERT_TRUE(node.unlock(1024, 1024));
    EXPECT_EQ(session.wait_exit(), 0);
    const std::string log = board.log_text();
    EXPECT_NE(log.find("\r\n1       Ann Good                        30    06-23-26  100   "
                       "03-10-26  \r\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("Zed Renamed"), std::string::npos);
}

// "Only" mode: users at other levels are counted, not listed.
TEST(RunLog, OnlyModeCountsOtherLevelsAsNonMatching) {
    RunBoard board;
    describe_every_kind(board, {{"Pay Level", "30"}});
    const auto& bbs = board.write();
    const auto result = board.run({bbs.ini_path});
    EXPECT_EQ(result.exit_code, 0);
    const std::string log = board.log_text();
    EXPECT_NE(log.find("\r\nSecurity level mask is level 30 only.\r\n"), std::string::npos);
    EXPECT_NE(log.find("\r\nNon-matching security level       3\r\n"), std::string::npos);
    EXPECT_NE(log.find("\r\nExpiry Exempt                     0\r\n"), std::string::npos);
    EXPECT_NE(log.find("\r\nExpired Prior to Today            0\r\n"), std::string::npos);
    EXPECT_EQ(log.find("Sam Sysop"), std::string::npos);
    EXPECT_EQ(log.find("Dora Gone"), std::string::npos);
}

TEST(RunLog, AnEmptyUserFileGivesZeroRecordsAndNoSections) {
    RunBoard board;
    describe_every_kind(board);
    board.description.users.clear();
    const auto& bbs = board.write();
    const auto result = board.run({bbs.ini_path});
    EXPECT_EQ(result.exit_code, 0);
    const std::vector<std::string> lines =
        joined({log_head("Callers are warned 15 days in advance.", "disabled", "disabled"),
                quick_summary(0, {}), nothing_done_end});
    EXPECT_EQ(board.log_text(), dos_lines(lines));
}

// The log is named after the configuration file and lies beside the program.
TEST(RunLog, IsNamedAfterTheConfigurationFile) {
    struct Case {
        const char* ini;    // on C:, in the program's directory
        const char* log;    // the host name of the log there
        const char* shown;  // the "Settings read from" line
    };
    const Case cases[] = {
        {"MYSETUP.INI", "MYSETUP.LOG", "C:\\ZELMORA\\MYSETUP.INI"},
        {"LONGCONFIGNAME", "LONGCONFIGNA.LOG", "C:\\ZELMORA\\LONGCONFIGNAME"},
        {"A.B.CFG", "A.B.LOG", "C:\\ZELMORA\\A.B.CFG"},
    };
    for (const Case& c : cases) {
        RunBoard board;
        describe_every_kind(board);
        const auto& bbs = board.write();
        const fs::path ini = bbs.ini_file.parent_path() / c.ini;
        fs::rename(bbs.ini_file, ini);
        const auto result = board.run({std::string("c:\\zelmora\\") + c.ini});
        EXPECT_EQ(result.exit_code, 0) << c.ini;
        const std::string log = test::read_file((bbs.ini_file.parent_path() / c.log).string());
        EXPECT_NE(log.find(std::string("\r\nSettings read from ") + c.shown + "\r\n"),
                  std::string::npos)
            << c.ini;
        EXPECT_FALSE(fs::exists(bbs.ini_file.parent_path() / "ZELMORA.LOG")) << c.ini;
    }
}

// A configuration named by a host path outside every mapped drive is
// shown as written: on the host its case is part of the name.
TEST(RunLog, AHostPathKeepsItsCase) {
    RunBoard board;
    describe_every_kind(board);
    const auto& bbs = board.write();
    const fs::path outside = board.root().string() + "-Outside";
    fs::create_directories(outside);
    const fs::path ini = outside / "MySetup.ini";
    fs::copy_file(bbs.ini_file, ini);
    const auto result = board.run({ini.string()});
    EXPECT_EQ(result.exit_code, 0);
    const std::string log = test::read_file((bbs.ini_file.parent_path() / "MYSETUP.LOG").string());
    EXPECT_NE(log.find("\r\nSettings read from " + ini.string() + "\r\n"), std::string::npos)
        << log.substr(0, 300);
    fs::remove_all(outside);
}

// A log that cannot be written does not stop the run, but a headless job
// is told, with the host path and the reason, and the exit code says it.
TEST(RunLog, ALogThatCannotBeWrittenIsReportedOnStandardError) {
    RunBoard board;
    describe_every_kind(board);
    const auto& bbs = board.write();
    fs::create_directories(bbs.ini_file.parent_path() / "ZELMORA.LOG");
    const auto result = board.run({bbs.ini_path});
    EXPECT_EQ(result.exit_code, 2);  // completed, but not all written
    EXPECT_EQ(
        result.err,
        "Unable to write transaction log: C:\\ZELMORA\\ZELMORA.log (a directory, not a file)\n");
    EXPECT_EQ(result.out, "");
}

TEST(RunLog, ALogThatCannotBeWrittenIsReportedAtTheScreenToo) {
    RunBoard board;
    describe_every_kind(board);
    const auto& bbs = board.write();
    fs::create_directories(bbs.ini_file.parent_path() / "ZELMORA.LOG");
    test::TerminalSession session({board.program(), bbs.ini_path}, board.session_options());
    EXPECT_EQ(session.wait_exit(), 2);
    EXPECT_FALSE(session.alternate_screen());
    EXPECT_NE(
        session.screen_text().find("Unable to write transaction log: C:\\ZELMORA\\ZELMORA.log"),
        std::string::npos)
        << session.screen_text();
}

}  // namespace
}  // namespace zelmora

namespace zelmora {
namespace {

// "Days Warning = ten" used to mean 0, warn every day: it is said, on
// standard error and in the log, and the default is used.
TEST(RunLog, ANumberSettingThatIsNotANumberIsSaidAndItsDefaultUsed) {
    RunBoard board;
    describe_every_kind(board, {{"Days Warning", "ten"}});
    const auto& bbs = board.write();
    const auto result = board.run({bbs.ini_path});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.err,
              "Zelmora - Warning: Days Warning = ten is not a number; the default 15 is used.\n");
    const std::string log = board.log_text();
    EXPECT_NE(log.find("\r\nCallers are warned 15 days in advance.\r\n"), std::string::npos);
    EXPECT_NE(log.find("\r\n[Errors]\r\nDays Warning = ten is not a number; the default 15 is "
                       "used.\r\n"),
              std::string::npos)
        << log;
}

}  // namespace
}  // namespace zelmora
