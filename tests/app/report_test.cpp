// zelmora --report: the preview of a run, as a table on standard output,
// checked against what a real run on the same board then does, and against
// the board itself, which it must leave exactly as it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/run/run_board.h"
#include "tests/support/faked_clock.h"
#include "tests/support/file_io.h"
#include "tests/support/shell_command.h"
#include "tools/demo_bbs.h"

namespace zelmora {
namespace {

namespace fs = std::filesystem;
using run_test::RunBoard;

// Every file and directory under a root with its bytes and its mtime.
struct TreeEntry {
    // Stays empty for a directory, which is then compared by its mtime alone.
    std::string bytes;
    // Catches a file rewritten with the same bytes, and a directory in which an entry came and
    // went.
    fs::file_time_type mtime;
    bool operator==(const TreeEntry&) const = default;
};
using Tree = std::map<std::string, TreeEntry>;

// Keys are paths relative to the root, so two snapshots compare entry by entry only when taken
// from the same root. The root itself has no entry.
Tree snapshot(const fs::path& root) {
    Tree tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        TreeEntry e;
        e.mtime = fs::last_write_time(entry.path());
        if (entry.is_regular_file()) e.bytes = test::read_file(entry.path());
        tree[fs::relative(entry.path(), root).string()] = e;
    }
    return tree;
}

// The environment for a program that believes it is `when`, on this board's drives.
std::vector<std::string> clock_at(const RunBoard& board, const std::string& when) {
    std::vector<std::string> env = {"ZELMORA_DRIVES=" + board.board().drives};
    for (std::string& e : test::faked_clock("@" + when))
        env.push_back(std::move(e));
    // Only the calendar clock is faked. The monotonic clock stays real, so waits and timeouts in
    // the program keep their true length.
    env.emplace_back("FAKETIME_DONT_FAKE_MONOTONIC=1");
    return env;
}

// Runs the board's own program from the board's root through env -C, with the clock set to `when`,
// and waits for its result without a terminal.
test::ProcessResult run_at(const RunBoard& board, const std::string& when,
                           const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"/usr/bin/env", "-C", board.root().string(), board.program()};
    argv.insert(argv.end(), args.begin(), args.end());
    return test::run_without_terminal(argv, clock_at(board, when));
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        parts.push_back(part);
    // getline drops an empty last part, so it is put back here: "a\t" gives "a" and "". Without
    // this a report row with no bulletin files would count 9 cells instead of 10. An empty text
    // still gives no parts.
    if (!text.empty() && text.back() == separator) parts.emplace_back();
    return parts;
}

// What a report promises: the e-mail recipients and the bulletin files.
struct Promised {
    // A multiset, so that two e-mails to the same name count as two.
    std::multiset<std::string> recipients;
    std::set<std::string> files;
};

// Reads a report back into what it promises. The checks are EXPECTs because gtest's ASSERTs need a
// function that returns void.
Promised promised_by(const std::string& report) {
    Promised promised;
    const std::vector<std::string> lines = split(report, '\n');
    EXPECT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(),
              "record\tname\tsecurity level\texpiry\tdays left\tlast call\tcategory\taction\t"
              "reason\tbulletin files");
    for (std::size_t i = 1; i < lines.size() && !lines[i].empty(); ++i) {
        const std::vector<std::string> cells = split(lines[i], '\t');
        EXPECT_EQ(cells.size(), 10u) << lines[i];
        // The failed check above does not stop the loop, so a malformed row is skipped before
        // cells 7 and 9 are indexed.
        if (cells.size() != 10u) continue;
        // Only the action column is searched. The reason column can mention e-mail too, as in "no
        // e-mail in language 2", where none is sent.
        if (cells[7].find("e-mail") != std::string::npos) promised.recipients.insert(cells[1]);
        for (const std::string& file : split(cells[9], ' '))
            if (!file.empty()) promised.files.insert(file);
    }
    return promised;
}

// The recipients of the messages in the demo's reminder conference.
std::multiset<std::string> recipients_posted(const RunBoard& board) {
    // The single quotes keep the shell from acting on a semicolon in the drive map or a backslash
    // in the path.
    const test::ShellResult out = test::run_shell("ZELMORA_DRIVES='" + board.board().drives + "' " +
                                                  ZELMORA_READMSGS_BINARY + " 'C:\\TRIBBS' 2 2>&1");
    std::multiset<std::string> names;
    // Must match the reader's output to the space; otherwise no line matches and the set comes
    // back empty.
    const std::string to = "  To:         ";
    for (const std::string& line : split(out.text, '\n'))
        if (line.rfind(to, 0) == 0) names.insert(line.substr(to.size()));
    return names;
}

// The bulletin files a run created or appended to.
std::set<std::string> files_written(const Tree& before, const Tree& after) {
    // Both trees must be keyed from the same directory. Only bytes are compared, so a file
    // rewritten unchanged does not count, nor does a deleted one. The bare file name is kept
    // because that is how the report lists it.
    std::set<std::string> names;
    for (const auto& [path, entry] : after) {
        const auto old = before.find(path);
        if (old == before.end() || old->second.bytes != entry.bytes)
            names.insert(fs::path(path).filename().string());
    }
    return names;
}

// What `after` holds beyond `before`, counting repeats. One copy is erased per earlier name: {Bob,
// Bob} less {Bob} leaves {Bob}, where erasing by value would leave nothing.
std::multiset<std::string> difference(const std::multiset<std::string>& after,
                                      const std::multiset<std::string>& before) {
    std::multiset<std::string> out = after;
    for (const std::string& name : before)
        if (auto it = out.find(name); it != out.end()) out.erase(it);
    return out;
}

class DemoReport : public ::testing::Test {
  protected:
    void SetUp() override {
        board_.description = bbsgen::demo_description(run_test::board_day);
        board_.write();
        board_.install_sample_templates();
    }

    // The report at `report_clock` for `args`, then a real run at
    // `run_clock`: the report must name what the run then does.
    Promised report_then_run(const std::string& report_clock, const std::vector<std::string>& args,
                             const std::string& run_clock) {
        // Both baselines are taken before the report, so that its own writes, if it made some,
        // would show.
        const Tree before = snapshot(board_.root());
        const std::multiset<std::string> posted_before = recipients_posted(board_);

        std::vector<std::string> report_args = {"--report", "C:\\ZELMORA\\ZELMORA.INI"};
        report_args.insert(report_args.end(), args.begin(), args.end());
        const test::ProcessResult report = run_at(board_, report_clock, report_args);
        EXPECT_EQ(report.exit_code, 0) << report.err;
        EXPECT_EQ(report.err, "");
        // Has to be checked before the real run below, which does change the board.
        EXPECT_TRUE(snapshot(board_.root()) == before) << "the report changed the board";

        // The run gets none of `args`: a day asked for with --date must be reached through
        // run_clock instead.
        const test::ProcessResult run = run_at(board_, run_clock, {"C:\\ZELMORA\\ZELMORA.INI"});
        EXPECT_EQ(run.exit_code, 0) << run.err;

        const Promised promised = promised_by(report.out);
        // The conference may already hold messages, so only those added since the baseline are
        // compared with the promise.
        EXPECT_EQ(promised.recipients, difference(recipients_posted(board_), posted_before));
        // `before` is keyed from the board's root but the later snapshot from the display
        // directory. The old entries are rekeyed to match; otherwise every bulletin already there
        // would look new.
        Tree display_old;
        const std::string display = board_.board().display_dir.string();
        for (const auto& [path, entry] : before)
            if ((board_.root() / path).string().rfind(display, 0) == 0)
                display_old[fs::relative(board_.root() / path, display).string()] = entry;
        EXPECT_EQ(promised.files, files_written(display_old, snapshot(display)));
        return promised;
    }

    RunBoard board_;
};

TEST_F(DemoReport, NamesWhatTheRunThatFollowsDoes) {
    // The helper has already matched report and run. The named users and files below make sure the
    // two did not agree merely by both being empty.
    const Promised today = report_then_run("2026-03-15 10:00:00", {}, "2026-03-15 10:00:00");
    // Bob Baker's window opens today; Erin Evans's subscription ended yesterday.
    EXPECT_EQ(today.recipients.count("Bob Baker"), 1u);
    EXPECT_EQ(today.files.count("3.BBS"), 1u);
    EXPECT_EQ(today.files.count("6.RIP"), 1u);
}

TEST_F(DemoReport, NamesTomorrowsRunWhenAskedForTomorrow) {
    // No run takes place on the 15th: the report is made that day for the 16th, and the only run
    // is the one on the 16th.
    const Promised tomorrow =
        report_then_run("2026-03-15 10:00:00", {"--date", "2026-03-16"}, "2026-03-16 10:00:00");
    // Not today's: Bob Baker's window opened today, Eva Ekberg's opens tomorrow.
    EXPECT_EQ(tomorrow.recipients, std::multiset<std::string>{"Eva Ekberg"});
    EXPECT_EQ(tomorrow.files.count("3.BBS"), 0u);
    EXPECT_EQ(tomorrow.files.count("33.BBS"), 1u);
}

// Fred Warned (record 7) is e-mailed, Ivy Called (10) gets the logon
// bulletins and Eve Yesterday (6) the expired one.
TEST_F(DemoReport, AfterTheDaysRunNamesWhatItAlreadyDid) {
    const test::ProcessResult first =
        run_at(board_, "2026-03-15 10:00:00", {"C:\\ZELMORA\\ZELMORA.INI"});
    ASSERT_EQ(first.exit_code, 0) << first.err;
    // An hour after the first run, the report must promise nothing and a second run must add
    // nothing.
    const Promised again = report_then_run("2026-03-15 11:00:00", {}, "2026-03-15 11:00:00");
    EXPECT_TRUE(again.recipients.empty());
    EXPECT_TRUE(again.files.empty());
    const test::ProcessResult report =
        run_at(board_, "2026-03-15 12:00:00", {"--report", "C:\\ZELMORA\\ZELMORA.INI"});
    // The row starts at the tab after the record number, which is left out. The expiry on 03-30 is
    // 15 days from 03-15. The row still gives the first-day reason, then why there is no action
    // left.
    EXPECT_NE(
        report.out.find("\tBob Baker\t30\t03-30-26\t15\t03-10-26\tWarned of Expiration\tnone\t"
                        "first day of the warning window; already e-mailed today; bulletin "
                        "already written today\t\n"),
        std::string::npos)
        << report.out;
}

// A board of ten users, one or more for each category, whose whole report can be compared text for
// text.
class EveryKindReport : public ::testing::Test {
  protected:
    void SetUp() override {
        // The template paths named here must be the files created through text_files below, and
        // write() comes last because it puts the finished description on disk.
        run_test::describe_every_kind(board_, {{"Message", "C:\\ZELMORA\\REMIND.TXT"},
                                               {"Logon Ansi", "C:\\ZELMORA\\LOGON.ANS"},
                                               {"Logon Bbs", "C:\\ZELMORA\\LOGON.BBS"},
                                               {"Expired Rip", "C:\\ZELMORA\\EXPIRED.RIP"}});
        board_.description.text_files = {{"ZELMORA\\REMIND.TXT", {"Dear @FIRST@,"}},
                                         {"ZELMORA\\LOGON.ANS", {"@USER@"}},
                                         {"ZELMORA\\LOGON.BBS", {"@USER@"}},
                                         {"ZELMORA\\EXPIRED.RIP", {"@USER@"}}};
        // Two languages make -L2 a valid choice and leave -L7 to be refused.
        board_.description.languages = {"English", "Deutsch"};
        board_.write();
    }
    test::ProcessResult report(const std::vector<std::string>& args) const {
        std::vector<std::string> all = {"--report", "C:\\ZELMORA\\ZELMORA.INI"};
        all.insert(all.end(), args.begin(), args.end());
        return run_at(board_, "2026-03-15 10:00:00", all);
    }
    // The line of one record in a report.
    static std::string line_of(const std::string& report, const std::string& record) {
        // The tab closes the number, so that record "1" does not also match the row of record
        // "10".
        for (const std::string& line : split(report, '\n'))
            if (line.rfind(record + "\t", 0) == 0) return line;
        // A missing record gives an empty line, which fails the comparison in the caller.
        return "";
    }
    RunBoard board_;
};

TEST_F(EveryKindReport, PrintsOneLinePerUserAndTheTotals) {
    const Tree before = snapshot(board_.root());
    const test::ProcessResult out = report({});
    EXPECT_EQ(out.exit_code, 0) << out.err;
    EXPECT_EQ(out.err, "");
    // A missing or invalid expiry leaves the days-left cell empty. The totals follow from the
    // rows: one e-mail (7), logon bulletins for two users (7 and 10), one expired bulletin (6),
    // and five files, since a user may get both an .ANS and a .BBS.
    EXPECT_EQ(out.out,
              "record\tname\tsecurity level\texpiry\tdays left\tlast call\tcategory\taction\t"
              "reason\tbulletin files\n"
              "1\tSam Sysop\t100\t\t\t03-15-26\tExpiry Exempt\tnone\tno expiry date\t\n"
              "2\tAnn Good\t30\t06-23-26\t100\t03-10-26\tGood Standing\tnone\tgood standing\t\n"
              "3\tBob Invalid\t30\t13-45-96\t\t03-10-26\tInvalid Expiry Dates\tnone\t"
              "the expiry date is not a valid date\t\n"
              "4\tCarl Lapsed\t30\t03-05-26\t-10\t03-12-26\tInvalid Security Levels\tnone\t"
              "expired 10 days ago, still at a paid level and calling\t\n"
              "5\tDora Gone\t10\t03-05-26\t-10\t03-04-26\tExpired Prior to Today\tnone\t"
              "expired 10 days ago\t\n"
              "6\tEve Yesterday\t30\t03-14-26\t-1\t02-23-26\tExpired Today\texpired bulletin\t"
              "expired yesterday\t6.RIP\n"
              "7\tFred Warned\t30\t03-30-26\t15\t03-13-26\tWarned of Expiration\t"
              "e-mail + logon bulletin\tfirst day of the warning window\t7.ANS 7.BBS\n"
              "8\tGina Skip\t30\t03-29-26\t14\t03-13-26\tSkipped Warnings\tnone\t"
              "warned earlier, no call since yesterday\t\n"
              "9\tHal Visitor\t10\t\t\t03-14-26\tNot a Subscriber\tnone\tbelow the pay level\t\n"
              "10\tIvy Called\t30\t03-29-26\t14\t03-14-26\tWarned of Expiration\tlogon bulletin\t"
              "warned earlier, bulletin only\t10.ANS 10.BBS\n"
              "\n"
              "date\t2026-03-15\n"
              "users\t10\n"
              "e-mails\t1\n"
              "logon bulletins\t2\n"
              "expired bulletins\t1\n"
              "bulletin files\t5\n");
    EXPECT_TRUE(snapshot(board_.root()) == before) << "the report changed the board";
}

TEST_F(EveryKindReport, TakesTheSwitchesOfARun) {
    struct Case {
        std::vector<std::string> args;
        std::string record;
        std::string line;
    };
    // Each case checks one record's row. With the clock on the 15th, Gina's expiry on 03-29 is 14
    // days off; --date moves that to 13 for the 16th and to 15, the first warning day, for the
    // 14th. With -L2 the language number replaces the last two letters of the extension: 7.ANS
    // becomes 7.A02.
    const Case cases[] = {
        {{"-1"},
         "8",
         "8\tGina Skip\t30\t03-29-26\t14\t03-13-26\tWarned of Expiration\t"
         "e-mail + logon bulletin\tinitial run: everyone in the warning window is reminded\t"
         "8.ANS 8.BBS"},
        {{"-F"},
         "7",
         "7\tFred Warned\t30\t03-30-26\t15\t03-13-26\tWarned of Expiration\tnone\t"
         "first day of the warning window; a fake run writes nothing\t"},
        {{"-L2"},
         "7",
         "7\tFred Warned\t30\t03-30-26\t15\t03-13-26\tWarned of Expiration\tlogon bulletin\t"
         "first day of the warning window; no e-mail in language 2\t7.A02 7.B02"},
        {{"--date", "2026-03-16"},
         "8",
         "8\tGina Skip\t30\t03-29-26\t13\t03-13-26\tSkipped Warnings\tnone\t"
         "warned earlier, no call since yesterday\t"},
        {{"--date=2026-03-14"},
         "8",
         "8\tGina Skip\t30\t03-29-26\t15\t03-13-26\tWarned of Expiration\t"
         "e-mail + logon bulletin\tfirst day of the warning window\t8.ANS 8.BBS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        const test::ProcessResult out = report(c.args);
        EXPECT_EQ(out.exit_code, 0) << out.err;
        EXPECT_EQ(line_of(out.out, c.record), c.line) << out.out;
    }
}

TEST_F(EveryKindReport, RefusesWhatARunWouldRefuseAndWritesNothing) {
    // The first three fail on --date itself, two with an unusable value and one with none. The
    // others fail on a conference or language number, or on an unknown switch.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--date", "2026-02-30"}, "Not a date as YYYY-MM-DD: \"2026-02-30\""},
        {{"--date", "16/03/2026"}, "Not a date as YYYY-MM-DD: \"16/03/2026\""},
        {{"--date"}, "--date needs a date, as YYYY-MM-DD"},
        {{"-C99"}, "Invalid conference: 99."},
        {{"-L7"}, "Invalid language number: 7."},
        {{"-X"}, "Invalid parameter - X"},
    };
    // One snapshot serves for all cases: a change made by one of them would still be there at the
    // end.
    const Tree before = snapshot(board_.root());
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(args.front());
        const test::ProcessResult out = report(args);
        EXPECT_EQ(out.exit_code, 1);
        EXPECT_EQ(out.err, "Zelmora - Error: " + message + "\n");
        EXPECT_EQ(out.out, "");
    }
    EXPECT_TRUE(snapshot(board_.root()) == before) << "a refused report changed the board";
}

TEST_F(EveryKindReport, NamesATemplateTheRunWouldStopAt) {
    // Removed after SetUp wrote it, so the configuration still names a template that is gone.
    fs::remove(board_.root() / "ZELMORA" / "LOGON.BBS");
    const test::ProcessResult out = report({});
    EXPECT_EQ(out.exit_code, 1);
    EXPECT_EQ(out.err,
              "Zelmora - Error: A run would stop at a template it cannot read: "
              "C:\\ZELMORA\\LOGON.BBS\n");
    // The error comes before the first row, so no partial table can be taken for a whole report.
    EXPECT_EQ(out.out, "");
}

}  // namespace
}  // namespace zelmora
