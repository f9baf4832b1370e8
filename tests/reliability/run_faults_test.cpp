// Faults of the host's file calls during a whole renewal run: the run posts
// a reminder split into two parts with an attachment, writes logon and
// expired bulletins and the transaction log, and the n-th open, read,
// write, seek or lock fails with ENOSPC, EIO or EACCES. Every case ends with
// a message and exit code 1, or goes on where the run goes on (a bulletin,
// the log); none leaves a header that points at missing text, a partial
// record, a changed record of a user it did not write to, a half-copied
// attachment or a changed configuration.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "tests/reliability/board_fixture.h"
#include "tests/reliability/fault_sweep.h"
#include "tests/reliability/message_base_check.h"
#include "tests/run/run_board.h"
#include "tests/support/file_io.h"

namespace zelmora::reliability {
namespace {

namespace fs = std::filesystem;

const std::vector<std::pair<std::string, std::string>> template_keys = {
    {"Message", "C:\\ZELMORA\\REMIND.TXT"},      {"Attachment", "C:\\FILES\\NEWS.ZIP"},
    {"Logon Ansi", "C:\\ZELMORA\\LOGON.ANS"},    {"Logon Bbs", "C:\\ZELMORA\\LOGON.BBS"},
    {"Logon Rip", "C:\\ZELMORA\\LOGON.RIP"},     {"Expired Ansi", "C:\\ZELMORA\\EXPIRED.ANS"},
    {"Expired Bbs", "C:\\ZELMORA\\EXPIRED.BBS"}, {"Expired Rip", "C:\\ZELMORA\\EXPIRED.RIP"},
};

class RunFaults : public PristineBoardTest {
  protected:
    void SetUp() override {
        run_test::describe_every_kind(board_, template_keys);
        board_.description.text_files = {
            {"ZELMORA\\LOGON.ANS", {"@USER@, @DAYSLEFT@ days left."}},
            {"ZELMORA\\LOGON.BBS", {"Hi @FIRST@."}},
            {"ZELMORA\\LOGON.RIP", {"!|RIP @LAST@"}},
            {"ZELMORA\\EXPIRED.ANS", {"@USER@ ran out."}},
            {"ZELMORA\\EXPIRED.BBS", {"Expired: @USER@"}},
            {"ZELMORA\\EXPIRED.RIP", {"!|RIP expired"}},
        };
        // 250 lines: a reminder of two parts.
        std::vector<std::string> lines = {"Dear @FIRST@,"};
        for (int i = 2; i <= 250; ++i)
            lines.push_back("Line " + std::to_string(i) + " of the reminder for @USER@.");
        board_.description.text_files.push_back({"ZELMORA\\REMIND.TXT", lines});
        board_.description.conferences[0].last_message = 41;
        board_.write();
        test::write_file(board_.host("FILES\\NEWS.ZIP"), std::string(40000, 'Z'));
        keep_pristine();
    }
};

TEST_F(RunFaults, EveryFailedCallEndsClearlyOrGoesOnAndLeavesTheBoardConsistent) {
    const FaultRun clean = run_with_plan("");
    ASSERT_EQ(clean.result.exit_code, 0) << clean.result.out << clean.result.err;
    ASSERT_EQ(clean.result.err, "");
    const MessageBaseFacts posted = check_message_base(mwork(), 1);
    ASSERT_EQ(posted.headers, 2u);  // the reminder in two parts
    ASSERT_EQ(posted.highest, 43);
    ASSERT_EQ(test::read_file(mwork() / "NEWS.ZIP"), std::string(40000, 'Z'));
    const auto users_before = test::file_bytes(pristine() / "TRIBBS/MWORK/USERS.DAT");
    const std::string ini_before = test::read_file(pristine() / "ZELMORA/ZELMORA.INI");

    int cases = 0;
    std::map<std::string, int> outcomes;
    for (const char* kind : call_kinds) {
        const long count = clean.calls.at(kind);
        for (const long n : sweep_points(count, 20)) {
            const std::string error = fault_errnos[static_cast<std::size_t>(n) % 3];
            const std::string plan = std::string(kind) + ":" + std::to_string(n) + ":" + error;
            SCOPED_TRACE(plan);
            restore();
            const FaultRun r = run_with_plan(plan);
            ++cases;
            const std::string said = r.result.out + r.result.err;
            // Done; fatal; completed with something not written, which
            // standard error names; or, when the run lock's own call fails
            // as a held lock does, another run taken to be in progress.
            ASSERT_TRUE(r.result.exit_code == 0 || r.result.exit_code == 1 ||
                        r.result.exit_code == 2 || r.result.exit_code == 75)
                << said;
            if (r.result.exit_code == 75) {
                EXPECT_TRUE(said.starts_with("Zelmora - Busy: ")) << said;
                EXPECT_EQ(check_message_base(mwork(), 1).headers, 0u);
            }
            if (r.result.exit_code == 1) {
                EXPECT_NE(said.find("Zelmora - Error: "), std::string::npos) << said;
            }
            if (r.result.exit_code == 2) {
                EXPECT_NE(r.result.err, "") << said;
            }
            outcomes[std::string(kind) + " exit " + std::to_string(r.result.exit_code) + " " +
                     said.substr(0, said.find('\n'))]++;

            // Whatever failed, MCONF.DAT never falls behind the headers; and
            // after a failure of MCONF.DAT itself the next run numbers on
            // past every header.
            const bool conference_file_failed =
                r.result.exit_code == 1 && said.find("MCONF.DAT") != std::string::npos;
            const MessageBaseFacts facts = check_message_base(mwork(), 1, Numbering::after_failure);
            EXPECT_LE(facts.headers, 2u);
            if (conference_file_failed) {
                const FaultRun next = run_with_plan("");
                EXPECT_EQ(next.result.exit_code, 0) << next.result.err;
                check_message_base(mwork(), 1, Numbering::after_failure);
            }
            // Whole records only, and no record of another user touched.
            const auto users = test::file_bytes(mwork() / "USERS.DAT");
            ASSERT_EQ(users.size(), users_before.size());
            for (std::size_t u = 0; u < users.size() / 1024; ++u) {
                if (u == 0) continue;  // the sysop, who sends the reminder
                const auto at = static_cast<std::ptrdiff_t>(u * 1024);
                EXPECT_TRUE(std::equal(users.begin() + at, users.begin() + at + 1024,
                                       users_before.begin() + at))
                    << "user record " << u + 1;
            }
            EXPECT_EQ(test::file_bytes(mwork() / "USERS.SPM").size() % 13, 0u);
            EXPECT_EQ(test::file_bytes(board_.board().main_dir / "SYSDAT1.DAT").size(), 4096u);
            // The attachment whole or not there.
            if (fs::exists(mwork() / "NEWS.ZIP")) {
                EXPECT_EQ(test::read_file(mwork() / "NEWS.ZIP"), std::string(40000, 'Z'));
            }
            EXPECT_EQ(test::read_file(board_.board().ini_file), ini_before);
        }
    }
    RecordProperty("faults_injected", cases);
    std::printf("run: %d faults injected\n", cases);
    for (const auto& [outcome, times] : outcomes)
        std::printf("  %3d x %s\n", times, outcome.c_str());
}

// MCONF.DAT's last number behind the headers (a run that stopped before it
// could write it, or a node that does not keep it): the reminder numbers on
// after the last header, not into numbers already taken.
TEST_F(RunFaults, APostingNumbersOnPastTheLastHeaderWhenTheConferenceLags) {
    auto mconf = test::file_bytes(mwork() / "MCONF.DAT");
    mconf[47] = 30;  // 41 before, no header yet
    test::write_bytes(mwork() / "MCONF.DAT", mconf);
    ASSERT_EQ(run_with_plan("").result.exit_code, 0);
    const MessageBaseFacts first = check_message_base(mwork(), 1);
    EXPECT_EQ(first.highest, 32);
    // Now behind the two headers 31 and 32.
    mconf = test::file_bytes(mwork() / "MCONF.DAT");
    mconf[47] = 30;
    test::write_bytes(mwork() / "MCONF.DAT", mconf);
    ASSERT_EQ(run_with_plan("", {"--force"}).result.exit_code,
              0);  // the same day, sent again on purpose
    const MessageBaseFacts second = check_message_base(mwork(), 1);
    EXPECT_EQ(second.headers, 4u);
    EXPECT_EQ(second.highest, 34);
    EXPECT_EQ(second.last_in_conference, 34);
}

}  // namespace
}  // namespace zelmora::reliability
