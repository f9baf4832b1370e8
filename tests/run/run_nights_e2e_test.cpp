// The run over several nights, in the real program: what the run journal
// makes of a second run on a date, of nights the board was not run, of a
// clock set back, of a journal that cannot be trusted; and the directories
// a run checks before it writes anything.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "run/run_journal.h"
#include "tests/run/run_board.h"

namespace zelmora {
namespace {

namespace fs = std::filesystem;
using D = bbsgen::DateSpec;
using run_test::describe_every_kind;
using run_test::RunBoard;
using run_test::user;

// Makes the parent directories first, then replaces whatever the file held. Binary mode keeps the
// text's \r\n pairs as they are given, which the journal format depends on.
void write_file(const fs::path& path, std::string_view text) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Every file under the board's root, by its path, with its bytes.
std::map<std::string, std::string> snapshot(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // Directories themselves are not recorded, so an empty directory that appears or goes does
        // not count as a change.
        if (!entry.is_regular_file()) continue;
        // The key is relative to the root with host separators and the case used on disk, so the
        // tests look up names such as "ZELMORA/ZELMORA.LOG".
        files[fs::relative(entry.path(), root).string()] = test::read_file(entry.path().string());
    }
    return files;
}

// The files that differ between two snapshots (added, removed or changed),
// so that a failure names them instead of printing whole files.
std::vector<std::string> changed(const std::map<std::string, std::string>& before,
                                 const std::map<std::string, std::string>& after) {
    // Two passes are needed: the first finds files that are new or have other bytes, the second
    // those that are gone. The second takes only names missing from after, so no name is listed
    // twice. From {a:1, b:1} to {a:2, c:1} the result is a, c, b.
    std::vector<std::string> names;
    for (const auto& [name, bytes] : after) {
        const auto it = before.find(name);
        if (it == before.end() || it->second != bytes) names.push_back(name);
    }
    for (const auto& [name, bytes] : before)
        if (after.find(name) == after.end()) names.push_back(name);
    return names;
}

// The expected result of changed() when a run wrote nothing; comparing with an empty list makes a
// failure print the names of the files.
const std::vector<std::string> none;

// Reads the name at byte 61 of each 1024-byte header, in file order. A file of 2048 bytes gives
// two names, read from bytes 61 and 1085; an incomplete header at the end is ignored, and an empty
// file gives an empty list.
std::vector<std::string> recipients(const fs::path& hdr) {
    const std::string b = test::read_file(hdr.string());
    std::vector<std::string> out;
    for (std::size_t at = 0; at + 1024 <= b.size(); at += 1024)
        out.emplace_back(b.c_str() + at + 61);
    return out;
}

// The journal's lines without their checks and line ends.
std::vector<std::string> journal_texts(const fs::path& file) {
    const std::string bytes = test::read_file(file.string());
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t end = bytes.find("\r\n", at);
        // Text after the last \r\n is not a complete line and is left out.
        if (end == std::string::npos) break;
        const std::string line = bytes.substr(at, end - at);
        // The check is the last 10 characters: a space, a # and eight hex digits. "zelmora journal
        // 1 #c7455ca6" has 27 characters and becomes the 17 of "zelmora journal 1". A line of 10
        // characters or fewer is kept whole, which also keeps the subtraction from wrapping below
        // zero.
        lines.push_back(line.size() > 10 ? line.substr(0, line.size() - 10) : line);
        at = end + 2;
    }
    return lines;
}

// Gives each test its own freshly written board. Runs within one test share that board, so the
// journal, mail and bulletins of one night are what the next night finds.
class RunNights : public ::testing::Test {
  protected:
    void SetUp() override {
        // These two settings make the runs post mail and write bulletins; with neither of them,
        // the same users give a run that posts and writes nothing.
        describe_every_kind(board_, {{"Message", "C:\\ZELMORA\\REMIND.TXT"},
                                     {"Logon Bbs", "C:\\ZELMORA\\LOGON.BBS"}});
        // Windows of 15 days that open on 16, 17 and 18 March; none of them
        // has called for a month.
        board_.description.users.push_back(user("Una Sixteenth", 30, D::at(16), D::at(-30)));
        // Days count from 15 March 2026. Expiry at 17 days is 1 April, and 15 days before that is
        // 17 March. The three users follow the ten of describe_every_kind, so they are records 11,
        // 12 and 13.
        board_.description.users.push_back(user("Vic Seventeenth", 30, D::at(17), D::at(-30)));
        board_.description.users.push_back(user("Wes Eighteenth", 30, D::at(18), D::at(-30)));
        board_.description.text_files = {{"ZELMORA\\REMIND.TXT", {"Dear @FIRST@,"}},
                                         {"ZELMORA\\LOGON.BBS", {"Hi @FIRST@."}}};
        // Comes last, because the settings, users and text files above have to be in the
        // description when the board is written out.
        board_.write();
    }

    fs::path home() const { return board_.root() / "ZELMORA"; }
    fs::path journal() const { return home() / "ZELMORA.JNL"; }
    // The message headers of conference 1, the conference that the expected log lines name.
    fs::path headers() const { return board_.board().mwork_dir / "M0001.HDR"; }

    RunBoard board_;
};

// Fixes the journal's order: each step has a begin line before its done line, one subscriber's
// steps are finished before the next one's start, and the run closes with an end line.
TEST_F(RunNights, TheFirstRunKeepsItsJournal) {
    const auto result = board_.run_on("2026-03-15 00:05:00", {board_.board().ini_path});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    // Fred's window opens on this very day (30 March less 15 days). Ivy's opened on the 14th, the
    // day she last called, and she gets a bulletin but no mail.
    EXPECT_EQ(recipients(headers()), (std::vector<std::string>{"Fred Warned"}));
    const std::string display = "C:\\TRIBBS\\DISPLAY\\";
    // In "done 7 mail 1 1-1" the record number comes first, then the conference, then the first
    // and last message number. The end stamp equals the start stamp, so the faked clock must stand
    // still during a run.
    EXPECT_EQ(journal_texts(journal()), (std::vector<std::string>{
                                            "zelmora journal 1",
                                            "run 2026-03-15 00:05:00",
                                            "begin 7 mail",
                                            "done 7 mail 1 1-1",
                                            "begin 7 credit sender",
                                            "done 7 credit sender",
                                            "begin 7 credit recipient",
                                            "done 7 credit recipient",
                                            "begin 7 credit system",
                                            "done 7 credit system",
                                            "begin 7 bulletin at=0 " + display + "7.bbs",
                                            "done 7 bulletin " + display + "7.bbs",
                                            "begin 10 bulletin at=0 " + display + "10.bbs",
                                            "done 10 bulletin " + display + "10.bbs",
                                            "end 2026-03-15 00:05:00",
                                        }));
    // The lock is free again and holds no process id.
    EXPECT_EQ(test::read_file((home() / "ZELMORA.LCK").string()), "");
    const std::string log = board_.log_text();
    EXPECT_NE(log.find("Zelmora v10.0.1.2 - transaction log created 03/15/2026 at 00:05:00\r\n"),
              std::string::npos);
    // The log lists the mail and the bulletins only; the three credit steps in the journal have no
    // line here.
    EXPECT_NE(
        log.find("\r\n[Actions]\r\n\r\nRec#    Name                            Action\r\n" +
                 std::string(74, '=') +
                 "\r\n"
                 "7       Fred Warned                     e-mailed, message 1 in conference 1\r\n"
                 "7       Fred Warned                     bulletin C:\\TRIBBS\\DISPLAY\\7.bbs\r\n"
                 "10      Ivy Called                      bulletin C:\\TRIBBS\\DISPLAY\\10.bbs\r\n"
                 "\r\n\r\n[end of transactions]\r\n"),
        std::string::npos)
        << log;
}

TEST_F(RunNights, ASecondRunOnTheDateWritesNothingAndSaysTheDayWasDone) {
    ASSERT_EQ(board_.run_on("2026-03-15 00:05:00", {board_.board().ini_path}).exit_code, 0);
    const auto before = snapshot(board_.root());
    const auto again = board_.run_on("2026-03-15 07:30:00", {board_.board().ini_path});
    EXPECT_EQ(again.exit_code, 0);
    EXPECT_EQ(again.err, "");
    auto after = snapshot(board_.root());
    // Copied out before the erase below. The log is rewritten by each run, so it is checked by its
    // text and removed from both snapshots before they are compared.
    const std::string log = after["ZELMORA/ZELMORA.LOG"];
    after.erase("ZELMORA/ZELMORA.LOG");
    auto expected = before;
    expected.erase("ZELMORA/ZELMORA.LOG");
    EXPECT_EQ(changed(expected, after), none);  // the journal too
    EXPECT_NE(log.find("transaction log created 03/15/2026 at 07:30:00\r\n"), std::string::npos);
    EXPECT_NE(
        log.find(
            "\r\n[Day Already Done]\r\n\r\n"
            "This date was done by the run of 03/15/2026 at 00:05:00; nothing new was "
            "posted or written.\r\n\r\n"
            "Rec#    Name                            Action\r\n" +
            std::string(74, '=') +
            "\r\n"
            "7       Fred Warned                     e-mailed, message 1 in conference 1\r\n"
            "7       Fred Warned                     bulletin C:\\TRIBBS\\DISPLAY\\7.bbs\r\n"
            "10      Ivy Called                      bulletin C:\\TRIBBS\\DISPLAY\\10.bbs\r\n"),
        std::string::npos)
        << log;

    // -F reads the journal and writes nothing but its log.
    const auto fake = board_.run_on("2026-03-15 08:00:00", {board_.board().ini_path, "-F"});
    EXPECT_EQ(fake.exit_code, 0);
    auto after_fake = snapshot(board_.root());
    after_fake.erase("ZELMORA/ZELMORA.LOG");
    // Still compared with the state after the first run, so this also shows that the second run
    // and the -F run together added nothing.
    EXPECT_EQ(changed(expected, after_fake), none);

    // --force sends again, on purpose, and remembers that too.
    const auto forced = board_.run_on("2026-03-15 09:00:00", {board_.board().ini_path, "--force"});
    EXPECT_EQ(forced.exit_code, 0);
    // A forced run does not look at what was already sent: Fred has two messages, and his bulletin
    // file holds the same text twice because the new one is appended.
    EXPECT_EQ(recipients(headers()), (std::vector<std::string>{"Fred Warned", "Fred Warned"}));
    const std::string bulletin = before.at("TRIBBS/DISPLAY/7.BBS");
    EXPECT_EQ(test::read_file((board_.board().display_dir / "7.BBS").string()),
              bulletin + bulletin);
    EXPECT_EQ(journal_texts(journal())[15], "run 2026-03-15 09:00:00 forced");
}

// Una's reminder was due on the 16th and Vic's on the 17th, so those two are late; Wes is due on
// the 18th itself and is sent as usual. That gives 2 missed days and 2 late reminders, numbered on
// from Fred's message 1.
TEST_F(RunNights, MissedNightsAreCaughtUpOnce) {
    ASSERT_EQ(board_.run_on("2026-03-15 00:05:00", {board_.board().ini_path}).exit_code, 0);
    // The machine was down on the 16th and the 17th.
    const auto result = board_.run_on("2026-03-18 00:05:00", {board_.board().ini_path});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(recipients(headers()),
              (std::vector<std::string>{"Fred Warned", "Una Sixteenth", "Vic Seventeenth",
                                        "Wes Eighteenth"}));
    const std::string log = board_.log_text();
    EXPECT_NE(log.find("\r\n[Actions]\r\n\r\n"
                       "Caught up 2 missed days (03/16/2026 to 03/17/2026): 2 reminders sent "
                       "late.\r\n\r\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("\r\n11      Una Sixteenth                   e-mailed late, for 03/16/2026, "
                       "message 2 in conference 1\r\n"
                       "12      Vic Seventeenth                 e-mailed late, for 03/17/2026, "
                       "message 3 in conference 1\r\n"
                       "13      Wes Eighteenth                  e-mailed, message 4 in conference "
                       "1\r\n"),
              std::string::npos)
        << log;
    const auto texts = journal_texts(journal());
    // The journal marks a late reminder too, with a word after the message range.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "done 11 mail 1 2-2 late"), texts.end());

    // The next night nobody is caught up twice.
    const auto next = board_.run_on("2026-03-19 00:05:00", {board_.board().ini_path});
    EXPECT_EQ(next.exit_code, 0) << next.err;
    // Still Fred and the three from the 18th: no reminder is repeated, and no new window opens on
    // the 19th.
    EXPECT_EQ(recipients(headers()).size(), 4u);
}

TEST_F(RunNights, AClockBehindTheLastRunIsRefused) {
    ASSERT_EQ(board_.run_on("2026-03-15 00:05:00", {board_.board().ini_path}).exit_code, 0);
    const auto before = snapshot(board_.root());
    const auto result = board_.run_on("2026-03-14 00:05:00", {board_.board().ini_path});
    EXPECT_EQ(result.exit_code, 3);
    EXPECT_EQ(result.err,
              "Zelmora - Refused: today's date 03/14/2026 is earlier than the last completed run, "
              "of 03/15/2026; is the clock right? Nothing was written (--force runs anyway).\n");
    // Nothing is erased from the snapshots here, since the first run already left a log and an
    // empty lock file, and the refused run must leave both as they were.
    EXPECT_EQ(changed(before, snapshot(board_.root())), none);  // the log too
    const auto forced = board_.run_on("2026-03-14 00:05:00", {board_.board().ini_path, "--force"});
    EXPECT_EQ(forced.exit_code, 0) << forced.err;
}

// A first run, with no journal: the board's last calls tell the clock is off.
TEST_F(RunNights, WithoutAJournalTheLastCallsRefuseAClockSetBack) {
    const auto before = snapshot(board_.root());
    // The 7 are Sam, Ann, Bob, Carl, Fred, Gina and Ivy, who last called from 10 to 15 March.
    // Dora's call of 4 March is also later than this date but is not in the count.
    const auto result = board_.run_on("2026-03-01 00:05:00", {board_.board().ini_path});
    EXPECT_EQ(result.exit_code, 3);
    EXPECT_EQ(result.err,
              "Zelmora - Refused: today's date 03/01/2026 is earlier than 7 of the 10 newest last "
              "calls (03/10/2026 and later); is the clock right? Nothing was written (--force runs "
              "anyway).\n");
    auto after = snapshot(board_.root());
    // The refusal comes after the lock is taken, so on a board that has never been run the lock
    // file is new.
    after.erase("ZELMORA/ZELMORA.LCK");  // the lock's file, empty
    EXPECT_EQ(changed(before, after), none);
}

// Runs older than the journal keeps (62 days) are dropped when a run starts.
TEST_F(RunNights, OldRunsArePrunedFromTheJournal) {
    // 104 days before the run, well past the limit, while the other run is one day old and has to
    // stay.
    const CalendarDate old_day(12, 1, 2025);
    const CalendarDate yesterday(3, 14, 2026);
    // The program's own writer makes the text, so the checks on the lines are valid and the
    // journal is accepted. Both runs have an end stamp and so count as completed.
    write_file(
        journal(),
        journal_file_text(RunJournal(
            {JournalRun{{old_day, 0, 5, 0}, false, {}, {}, JournalStamp{old_day, 0, 5, 9}},
             JournalRun{{yesterday, 0, 5, 0}, false, {}, {}, JournalStamp{yesterday, 0, 5, 9}}})));
    const auto result = board_.run_on("2026-03-15 00:05:00", {board_.board().ini_path});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    const auto texts = journal_texts(journal());
    // Stops the test here if lines are missing, since the indexes below would otherwise read past
    // the end.
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(texts[0], "zelmora journal 1");
    // Yesterday's run directly after the heading shows that the December run is gone, its end line
    // included.
    EXPECT_EQ(texts[1], "run 2026-03-14 00:05:00");
    EXPECT_EQ(texts[2], "end 2026-03-14 00:05:09");
    EXPECT_EQ(texts[3], "run 2026-03-15 00:05:00");
    EXPECT_EQ(texts.back(), "end 2026-03-15 00:05:00");
}

TEST_F(RunNights, ADamagedJournalStopsTheRunBeforeItWrites) {
    // Only the second line has a check that does not fit its text, and the message has to name
    // that line.
    const std::string damaged =
        "zelmora journal 1 #c7455ca6\r\nrun 2026-03-14 00:05:00 #00000000\r\n"
        "end 2026-03-14 00:05:09 #e99fdd5a\r\n";
    write_file(journal(), damaged);
    const auto before = snapshot(board_.root());
    const auto result = board_.run_on("2026-03-15 00:05:00", {board_.board().ini_path});
    EXPECT_EQ(result.exit_code, 1);
    // The message gives the host path, not the C: form, because it goes into a mv command meant
    // for the host's shell.
    const std::string path = journal().string();
    EXPECT_EQ(result.err, "Zelmora - Error: The run journal " + path +
                              " is damaged at line 2: its check does not match its text. Nothing "
                              "was written. To start afresh, move it aside (mv '" +
                              path + "' '" + path +
                              ".old'); the next run then remembers no earlier night.\n");
    auto after = snapshot(board_.root());
    after.erase("ZELMORA/ZELMORA.LCK");
    // The damaged journal is part of the comparison, so the run must neither repair nor replace
    // it.
    EXPECT_EQ(changed(before, after), none);
}

TEST_F(RunNights, ADisplayDirectoryThatIsNotThereStopsTheRunBeforeItWrites) {
    // Removed before the snapshot, so that its absence is not taken for something the run did.
    fs::remove_all(board_.board().display_dir);
    const auto before = snapshot(board_.root());
    const auto result = board_.run_on("2026-03-15 00:05:00", {board_.board().ini_path});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err,
              "Zelmora - Error: Unable to write in the display directory "
              "C:\\TRIBBS\\DISPLAY\\ (" +
                  board_.board().display_dir.string() + "): No such file or directory\n");
    // Compared without leaving out the lock file: on a new board this stop comes before even that
    // file is made.
    EXPECT_EQ(changed(before, snapshot(board_.root())), none);
}

// Root writes anywhere, so as root the run is made as an unprivileged user.
TEST_F(RunNights, ADisplayDirectoryThisUserCannotWriteStopsTheRun) {
    // Asked for before the permissions change and the snapshot, so anything it has to prepare on
    // the board is not counted as the run's work.
    const std::vector<std::string> as = board_.as_unprivileged_user();
    const fs::path display = board_.board().display_dir;
    // Mode 0555: everyone may list and enter the directory, nobody may write in it.
    fs::permissions(display, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read |
                                 fs::perms::others_exec);
    const auto before = snapshot(board_.root());
    const auto result = board_.run_as(as, {board_.board().ini_path});
    // Given back right after the run and before the checks, so the directory can be emptied again
    // whatever they find. Snapshots hold names and bytes, not permissions, so this does not show
    // as a change.
    fs::permissions(display, fs::perms::owner_all);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err,
              "Zelmora - Error: Unable to write in the display directory "
              "C:\\TRIBBS\\DISPLAY\\ (" +
                  display.string() + "): Permission denied\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(changed(before, snapshot(board_.root())), none);
}

}  // namespace
}  // namespace zelmora
