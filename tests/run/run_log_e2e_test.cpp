// The transaction log of a whole run, byte for byte, and how each kind of
// subscriber is classified in it: the real program over a generated board,
// headless, on a faked day.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/run/run_board.h"

namespace zelmora {
namespace {

using bbsgen::DateSpec;
using bbsgen::UserSpec;
using run_test::describe_every_kind;
using run_test::user;
using run_test::dos_lines;
using run_test::RunBoard;

const std::string rule(74, '=');

std::vector<std::string> log_head(const std::string& days_line, const std::string& first,
                                  const std::string& fake) {
    return {
        "Zelmora v10.0.1.2 - transaction log created 03/15/2026",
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

const std::vector<std::string> heads = {
    "Rec#    Name                            Sec   Expiry    Days  LastCall",
    rule,
};

std::vector<std::string> every_kind_log(const std::string& first, const std::string& fake) {
    std::vector<std::string> lines = log_head("Callers are warned 15 days in advance.", first, fake);
    const std::vector<std::string> rest = {
        "Total Records: 10",
        "",
        "Status                           Total",
        rule,
        "Invalid Expiry Dates              1",
        "Invalid Security Levels           1",
        "Expired Today                     1",
        "Warned of Expiration              2",
        "Skipped Warnings                  1",
        "Expiry Exempt                     1",
        "Expired Prior to Today            1",
        "Good Standing                     1",
        "Non-Subscribers (and never been)  1",
        "",
        "",
        "[Detailed Summary]",
        "",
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
        "[end of transactions]",
    };
    lines.insert(lines.end(), rest.begin(), rest.end());
    return lines;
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

}  // namespace
}  // namespace zelmora
