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

class KillSweepBoard : public PristineBoardTest {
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

// One whole run as the sweeps measure it: the board's files, the recipients
// of its reminders and how many times it writes and syncs the journal.
struct WholeRun {
    std::map<std::string, std::string> files;
    std::vector<std::string> recipients;
    long journal_writes = 0;
    long journal_syncs = 0;
};

class KillSweep : public KillSweepBoard {
  protected:
    WholeRun whole_run() {
        WholeRun whole;
        EXPECT_EQ(board_.run({board_.board().ini_path}).exit_code, 0);
        whole.files = files_under(tribbs());
        whole.recipients = recipients(tribbs() / "MWORK" / "M0001.HDR");
        EXPECT_EQ(whole.recipients.size(), 4u);  // Fred and the three
        restore();
        const FaultRun counted = run_with_plan("write:1000000:KILL:.JNL");
        EXPECT_EQ(counted.result.exit_code, 0);
        whole.journal_writes = counted.calls.at("write");
        whole.journal_syncs = counted.calls.at("sync");
        return whole;
    }

    fs::path journal() const { return board_.root() / "ZELMORA" / "ZELMORA.JNL"; }

    // Runs again after a kill and checks the board against one whole run;
    // true when the one repeated action was a reminder.
    bool rerun_matches(const WholeRun& whole) {
        const auto again = board_.run({board_.board().ini_path});
        EXPECT_EQ(again.exit_code, 0) << again.err;
        const std::string log = board_.log_text();

        // Bulletins: the text of each once, whatever the kill cut short.
        auto now = files_under(tribbs());
        for (const auto& [name, bytes] : whole.files) {
            if (name.starts_with("DISPLAY")) {
                EXPECT_EQ(now[name], bytes) << name;
            }
        }
        // Reminders: each once, or one of them twice, named in the log.
        const auto got = recipients(tribbs() / "MWORK" / "M0001.HDR");
        const std::size_t again_lines = count_of(log, "(again: ");
        EXPECT_LE(again_lines, 1u) << log;
        check_message_base(tribbs() / "MWORK", 1);
        bool repeated = false;
        if (got.size() == whole.recipients.size() + 1) {
            EXPECT_EQ(again_lines, 1u) << log;
            EXPECT_NE(log.find("in conference 1 (again: "), std::string::npos) << log;
            repeated = true;
        } else {
            EXPECT_EQ(got, whole.recipients);
        }
        // Every other file of the board as after one run, unless the one
        // repeated action was a counter's credit, which the log names.
        bool counters_differ = false;
        for (const char* name : {"MWORK/USERS.DAT", "MWORK/USERS.SPM", "SYSDAT1.DAT"})
            counters_differ = counters_differ || now[name] != whole.files.at(name);
        if (counters_differ) {
            EXPECT_EQ(again_lines, 1u) << log;
            EXPECT_NE(log.find("credited (again: "), std::string::npos) << log;
        }
        if (got.size() == whole.recipients.size()) {
            for (const char* name : {"MWORK/M0001.TXT", "MWORK/M0001.HDR", "MWORK/MCONF.DAT"})
                EXPECT_EQ(now[name].size(), whole.files.at(name).size()) << name;
        }
        return repeated;
    }
};

TEST_F(KillSweep, EveryReminderOnceAndEveryBulletinOnceAfterAKillAndARerun) {
    const WholeRun whole = whole_run();
    // One write per line, but one for the begin entries of each subscriber's
    // bulletins: the header, the run, 4 reminders of 8 lines, 5 warned with
    // 2 logon bulletins (1 + 2 writes), Eve's expired bulletin (2), the end.
    ASSERT_EQ(whole.journal_writes, 1 + 1 + 4 * 8 + 5 * 3 + 2 + 1);

    int repeated_somewhere = 0;
    for (long k = 1; k <= whole.journal_writes; ++k) {
        SCOPED_TRACE("killed before journal write " + std::to_string(k));
        restore();
        const FaultRun killed = run_with_plan("write:" + std::to_string(k) + ":KILL:.JNL");
        ASSERT_EQ(killed.result.exit_code, 128 + 9) << killed.result.err;
        if (rerun_matches(whole)) ++repeated_somewhere;
    }
    // The worst moments were met: an e-mail done but not yet recorded.
    EXPECT_GT(repeated_somewhere, 0);
}

// A power cut keeps of the journal only what was synced: killed before a
// sync, the journal is cut back to its length at the sync before, as if
// every entry written since (a done entry, the begin entries being synced)
// never reached the disk, while every BBS file kept all that was written.
TEST_F(KillSweep, EveryReminderOnceAndEveryBulletinOnceAfterAPowerCutAndARerun) {
    const WholeRun whole = whole_run();
    // Done entries are synced by what follows them: the header, the run's
    // entry, 4 reminders with their 3 credits, one for each of the 6
    // subscribers' bulletins, the end (57 lines).
    ASSERT_EQ(whole.journal_syncs, 1 + 1 + 4 * 4 + 6 + 1);

    int repeated_somewhere = 0;
    std::uintmax_t synced = 0;  // the journal's length on the disk
    for (long k = 1; k <= whole.journal_syncs; ++k) {
        SCOPED_TRACE("power cut before journal sync " + std::to_string(k));
        restore();
        const FaultRun killed = run_with_plan("sync:" + std::to_string(k) + ":KILL:.JNL");
        ASSERT_EQ(killed.result.exit_code, 128 + 9) << killed.result.err;
        const std::uintmax_t written = fs::exists(journal()) ? fs::file_size(journal()) : 0;
        ASSERT_GE(written, synced);
        fs::resize_file(journal(), synced);
        if (rerun_matches(whole)) ++repeated_somewhere;
        synced = written;  // what this sync puts on the disk
    }
    EXPECT_GT(repeated_somewhere, 0);
}

}  // namespace
}  // namespace zelmora::reliability
