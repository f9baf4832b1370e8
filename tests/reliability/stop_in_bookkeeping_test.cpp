// SIGTERM while the bookkeeping of a posted reminder waits for a USERS.SPM
// record that a node holds: the run stops with the message posted and the
// sender credited, the rest undone. The next run of the night finishes that
// reminder's bookkeeping and its bulletins without posting it again, and
// the board ends byte for byte as after one whole run.

#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/reliability/board_fixture.h"
#include "tests/run/run_board.h"
#include "tests/support/file_io.h"

namespace zelmora::reliability {
namespace {

using namespace std::chrono_literals;
using D = bbsgen::DateSpec;

std::vector<std::string> differing(const std::map<std::string, std::string>& a,
                                   const std::map<std::string, std::string>& b) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : a) {
        const auto it = b.find(name);
        if (it == b.end() || it->second != bytes) names.push_back(name);
    }
    for (const auto& [name, bytes] : b)
        if (a.find(name) == a.end()) names.push_back(name);
    return names;
}

class StopInBookkeeping : public PristineBoardTest {};

TEST_F(StopInBookkeeping, TheNextRunFinishesTheReminderWithoutPostingItAgain) {
    run_test::describe_every_kind(
        board_, {{"Message", "C:\\ZELMORA\\REMIND.TXT"}, {"Logon Bbs", "C:\\ZELMORA\\LOGON.BBS"}});
    board_.description.text_files = {{"ZELMORA\\REMIND.TXT", {"Dear @FIRST@,"}},
                                     {"ZELMORA\\LOGON.BBS", {"Hi @FIRST@."}}};
    board_.write();
    const fs::path tribbs = board_.root() / "TRIBBS";
    keep_pristine();

    ASSERT_EQ(board_.run({board_.board().ini_path}).exit_code, 0);
    const auto whole = files_under(tribbs);
    restore();

    {
        // Fred is record 7: his mail counter in the one conference is
        // USERS.SPM record 7, 13 bytes at 6 * 13. The run's first lock call
        // on the file is for it, and finds it held; the injector marks the
        // second, the first of its retries: the run is in the wait then.
        NodeLock node(tribbs / "MWORK" / "USERS.SPM", 6 * 13, 13);
        const fs::path held = board_.root() / "HELD";
        std::vector<std::string> env = board_.environment();
        env.push_back("ZEL_FAULT_PLAN=lock:2:HOLD:USERS.SPM");
        env.push_back("ZEL_FAULT_HELD=" + held.string());
        test::HeadlessProcess run(
            {"/usr/bin/env", "-C", board_.root().string(), faulty(), board_.board().ini_path}, env);
        ASSERT_TRUE(appears(held)) << "the run never waited for USERS.SPM record 7";
        run.send_signal(SIGTERM);
        const auto stopped = run.wait_exit(10s);
        ASSERT_TRUE(stopped.has_value());
        EXPECT_EQ(stopped->exit_code, 1) << stopped->err;
        // Posted, the sender credited; the rest not yet.
        const auto now = files_under(tribbs);
        EXPECT_EQ(now.at("MWORK/M0001.HDR"), whole.at("MWORK/M0001.HDR"));
        EXPECT_EQ(now.at("MWORK/USERS.DAT"), whole.at("MWORK/USERS.DAT"));
        EXPECT_NE(now.at("MWORK/USERS.SPM"), whole.at("MWORK/USERS.SPM"));
        EXPECT_NE(now.at("SYSDAT1.DAT"), whole.at("SYSDAT1.DAT"));
        EXPECT_EQ(now.count("DISPLAY/7.BBS"), 0u);
    }

    const auto again = board_.run({board_.board().ini_path});
    EXPECT_EQ(again.exit_code, 0) << again.err;
    EXPECT_EQ(differing(files_under(tribbs), whole), std::vector<std::string>{});
    const std::string log = board_.log_text();
    EXPECT_NE(log.find("7       Fred Warned                     skipped, done earlier today: "
                       "e-mailed, message 1 in conference 1\r\n"),
              std::string::npos)
        << log;
}

}  // namespace
}  // namespace zelmora::reliability
