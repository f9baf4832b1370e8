// A run killed with SIGKILL at every action it records, then run again the
// same night: the board ends as after one whole run. Only the action that
// was done but not yet recorded when the kill came may be there twice, and
// the second run's log names it; bulletins are there once in every case.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/reliability/board_fixture.h"
#include "tests/reliability/fault_sweep.h"
#include "tests/reliability/message_base_check.h"
#include "tests/run/run_board.h"
#include "tests/support/file_io.h"

namespace zelmora::reliability {
namespace {

namespace fs = std::filesystem;
using D = bbsgen::DateSpec;

std::vector<std::string> recipients(const fs::path& hdr) {
    const std::string b = test::read_file(hdr);
    std::vector<std::string> out;
    for (std::size_t at = 0; at + 1024 <= b.size(); at += 1024)
        out.emplace_back(b.c_str() + at + 61);
    return out;
}

std::size_t count_of(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class KillSweep : public PristineBoardTest {
  protected:
    void SetUp() override {
        run_test::describe_every_kind(board_, {{"Message", "C:\\ZELMORA\\REMIND.TXT"},
                                               {"Logon Bbs", "C:\\ZELMORA\\LOGON.BBS"},
                                               {"Logon Rip", "C:\\ZELMORA\\LOGON.RIP"},
                                               {"Expired Bbs", "C:\\ZELMORA\\EXPIRED.BBS"}});
        for (int i = 1; i <= 3; ++i)
            board_.description.users.push_back(
                run_test::user("Warned User" + std::to_string(i), 30, D::at(15), D::at(-2)));
        board_.description.text_files = {
            {"ZELMORA\\REMIND.TXT", {"Dear @FIRST@,", "renew soon."}},
            {"ZELMORA\\LOGON.BBS", {"Hi @FIRST@, @DAYSLEFT@ days left."}},
            {"ZELMORA\\LOGON.RIP", {"!|RIP @LAST@"}},
            {"ZELMORA\\EXPIRED.BBS", {"Expired: @USER@"}},
        };
        board_.write();
        keep_pristine();
    }

    fs::path tribbs() const { return board_.root() / "TRIBBS"; }
};

TEST_F(KillSweep, EveryReminderOnceAndEveryBulletinOnceAfterAKillAndARerun) {
    // One whole run: what the board must look like in the end.
    ASSERT_EQ(board_.run({board_.board().ini_path}).exit_code, 0);
    const auto whole = files_under(tribbs());
    const auto whole_recipients = recipients(tribbs() / "MWORK" / "M0001.HDR");
    ASSERT_EQ(whole_recipients.size(), 4u);  // Fred and the three
    const std::string journal = test::read_file(board_.root() / "ZELMORA" / "ZELMORA.JNL");
    const long lines = static_cast<long>(count_of(journal, "\r\n"));
    ASSERT_GT(lines, 20);

    int repeated_somewhere = 0;
    for (long k = 1; k <= lines; ++k) {
        SCOPED_TRACE("killed before journal line " + std::to_string(k));
        restore();
        const FaultRun killed = run_with_plan("write:" + std::to_string(k) + ":KILL:.JNL");
        ASSERT_EQ(killed.result.exit_code, 128 + 9) << killed.result.err;
        const auto again = board_.run({board_.board().ini_path});
        ASSERT_EQ(again.exit_code, 0) << again.err;
        const std::string log = board_.log_text();

        // Bulletins: the text of each once, whatever the kill cut short.
        auto now = files_under(tribbs());
        for (const auto& [name, bytes] : whole) {
            if (name.starts_with("DISPLAY")) {
                EXPECT_EQ(now[name], bytes) << name;
            }
        }
        // Reminders: each once, or one of them twice, named in the log.
        const auto got = recipients(tribbs() / "MWORK" / "M0001.HDR");
        const std::size_t again_lines = count_of(log, "(again: ");
        EXPECT_LE(again_lines, 1u) << log;
        check_message_base(tribbs() / "MWORK", 1);
        if (got.size() == whole_recipients.size() + 1) {
            EXPECT_EQ(again_lines, 1u) << log;
            EXPECT_NE(log.find("in conference 1 (again: "), std::string::npos) << log;
            ++repeated_somewhere;
        } else {
            EXPECT_EQ(got, whole_recipients);
        }
        // Every other file of the board as after one run, unless the one
        // repeated action was a counter's credit, which the log names.
        bool counters_differ = false;
        for (const char* name : {"MWORK/USERS.DAT", "MWORK/USERS.SPM", "SYSDAT1.DAT"})
            counters_differ = counters_differ || now[name] != whole.at(name);
        if (counters_differ) {
            EXPECT_EQ(again_lines, 1u) << log;
            EXPECT_NE(log.find("credited (again: "), std::string::npos) << log;
        }
        if (got.size() == whole_recipients.size()) {
            for (const char* name : {"MWORK/M0001.TXT", "MWORK/M0001.HDR", "MWORK/MCONF.DAT"})
                EXPECT_EQ(now[name].size(), whole.at(name).size()) << name;
        }
    }
    // The worst moments were met: an e-mail done but not yet recorded.
    EXPECT_GT(repeated_somewhere, 0);
}

}  // namespace
}  // namespace zelmora::reliability
