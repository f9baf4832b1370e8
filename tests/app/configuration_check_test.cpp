// zelmora --check on a generated board: what it prints, line by line, for a
// board that would run and for the mistakes a sysop makes, and that it
// leaves every file of the board as it was.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/run_lock.h"
#include "tests/run/run_board.h"
#include "tests/support/faked_clock.h"
#include "tests/support/file_io.h"
#include "tests/support/program_copy.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/terminal_session.h"
#include "tools/bbs_generator.h"
#include "tools/demo_bbs.h"

namespace zelmora {
namespace {

namespace fs = std::filesystem;

// User and group id that hand_to_nobody gives the board's files. The ids spelled out in as_nobody
// must stay equal to it, or the check would run as a user who does not own the board, and the
// owner bits the tests set would not be the ones that count.
constexpr int nobody = 65534;

// Every entry under a directory with its kind, bytes and modification time.
struct Entry {
    // Tells an empty file from a directory, since both leave bytes empty.
    bool directory = false;
    std::string bytes;
    // For a directory this moves when an entry in it is created or removed, so even a file made
    // and deleted again between two snapshots shows.
    fs::file_time_type modified;
    bool operator==(const Entry&) const = default;
};

// Keys are paths relative to `top` in a sorted map, so two snapshots compare equal whatever order
// the directory iteration yields. `top` itself is not an entry. The tests pass the scratch
// directory, one level above the drive's root, so that the root's own modification time is
// covered. Owners and permission bits are not recorded.
std::map<std::string, Entry> snapshot(const fs::path& top) {
    std::map<std::string, Entry> entries;
    for (const auto& e : fs::recursive_directory_iterator(top)) {
        Entry entry;
        entry.directory = e.is_directory();
        if (!entry.directory) entry.bytes = test::read_file(e.path());
        entry.modified = fs::last_write_time(e.path());
        entries[fs::relative(e.path(), top).string()] = std::move(entry);
    }
    return entries;
}

// The lines of `out` that begin with `prefix`, each with its newline.
std::string lines_starting(const std::string& out, const std::string& prefix) {
    std::string picked;
    std::size_t start = 0;
    while (start < out.size()) {
        const std::size_t end = out.find('\n', start);
        // The + 1 keeps the newline in the piece, so picked lines can be joined and compared as
        // they are. In "ab\ncd\n" the first newline is at 2, so the first piece starts at 0 and is
        // 3 characters long; the next starts at 3.
        const std::string line = out.substr(start, end - start + 1);
        if (line.starts_with(prefix)) picked += line;
        start = end + 1;
    }
    return picked;
}

// The demo board on drive C:, with the program installed in its ZELMORA
// directory beside the configuration, as the demo installs it.
class CheckBoard {
  public:
    // root() is built on scratch_, which is a member and so exists before this body runs. Each
    // CheckBoard is a whole board of its own, so a test may change or damage it without touching
    // another test's.
    CheckBoard() {
        bbsgen::write_bbs(bbsgen::demo_description(run_test::board_day), root());
        // The program stands on the board itself, and the drive-map advice counts on that: for a
        // forgotten map the expected text says the directory "holds the program too".
        program_ = test::place_program(ZELMORA_BINARY, root() / "ZELMORA" / "zelmora");
    }

    const test::ScratchDir& scratch() const { return scratch_; }
    // The drive's root lies one level below the scratch directory. That leaves a real directory
    // above it to map C: to in the "one level too high" case.
    fs::path root() const { return scratch_.path() / "c"; }
    std::string r() const { return root().string(); }
    std::string drives() const { return "ZELMORA_DRIVES=C=" + r(); }
    // The drive map and a clock set to a day and time ("2026-03-15 10:00:00").
    std::vector<std::string> on(const std::string& when) const {
        // The drive map comes along with the clock, so a caller that passes on(...) as the
        // environment needs nothing else to find the board.
        std::vector<std::string> env = {drives()};
        // The list is a temporary that lives until the loop ends, so its strings can be moved out
        // instead of copied.
        for (std::string& e : test::faked_clock("@" + when))
            env.push_back(std::move(e));
        // Leaves the monotonic clock real: the date and time of day are faked, while waits
        // measured on the monotonic clock keep their true length.
        env.emplace_back("FAKETIME_DONT_FAKE_MONOTONIC=1");
        return env;
    }
    fs::path home() const { return root() / "ZELMORA"; }
    const fs::path& program() const { return program_; }

    // Replaces the first occurrence of `from` in the configuration file. The texts may differ in
    // length, and a `to` with an extra line moves the lines below it down by one, which the line
    // numbers in the expected reasons take into account.
    void edit_ini(const std::string& from, const std::string& to) const {
        const fs::path ini = root() / "ZELMORA" / "ZELMORA.INI";
        std::string text = test::read_file(ini);
        const std::size_t at = text.find(from);
        // A text that is not there fails the test instead of letting a case go on as if the board
        // had been changed. The assertion leaves this function alone; the caller continues.
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        test::write_file(ini, text);
    }

    // The check, headless, in the drive's root, with the switches given
    // after it; `as` runs it as another user.
    test::ProcessResult check(const std::vector<std::string>& environment,
                              std::vector<std::string> as = {},
                              const std::vector<std::string>& switches = {}) const {
        // `as` goes in front, so its command starts the rest: setpriv with its options, then env
        // -C with the drive's root, then the program, --check and the configuration file. With an
        // empty `as` the command begins at env.
        std::vector<std::string> argv = std::move(as);
        for (const std::string& a :
             {std::string("/usr/bin/env"), std::string("-C"), r(), program_.string(),
              std::string("--check"), std::string("C:\\ZELMORA\\ZELMORA.INI")})
            argv.push_back(a);
        // The switches follow the file name, and the program reads them there as it would for a
        // run.
        argv.insert(argv.end(), switches.begin(), switches.end());
        return test::run_without_terminal(argv, environment);
    }

    // A real run, headless, at a day and time.
    test::ProcessResult run_on(const std::string& when) const {
        // The same directory, file and clock as check() but without --check, so this call does
        // write: it leaves the journal and the lock file that later checks report on.
        return test::run_without_terminal(
            {"/usr/bin/env", "-C", r(), program_.string(), "C:\\ZELMORA\\ZELMORA.INI"}, on(when));
    }

  private:
    test::ScratchDir scratch_;
    // The path as place_program answered it. hand_to_nobody compares directory entries with it to
    // leave the program out when it changes owners.
    fs::path program_;
};

// Pins the whole report for a healthy board, in order and byte for byte. The sizes, line numbers
// and settings in it follow from what the board generator writes, so a change to the demo board's
// files has to be carried into this text.
TEST(ConfigurationCheck, TheDemoBoardWouldRunAndEveryItemIsNamed) {
    const CheckBoard board;
    const auto before = snapshot(board.scratch().path());
    // The clock is set because the report's Clock line names today and compares it with the last
    // calls stored in the board.
    const test::ProcessResult result = board.check(board.on("2026-03-15 10:00:00"));
    EXPECT_EQ(result.exit_code, 0) << result.out;
    EXPECT_EQ(result.err, "");
    // The host directory can differ from one test run to the next, so it is spliced in wherever
    // the report shows a host path beside the DOS one.
    const std::string c = board.r();
    const std::string expected =
        "Configuration file: C:\\ZELMORA\\ZELMORA.INI (" + c +
        "/ZELMORA/ZELMORA.INI): a file of 463 bytes, read\n"
        "Drive map: ZELMORA_DRIVES='C=" +
        c +
        "'\n"
        "Drive map: C: is " +
        c +
        "\n"
        "Setting: [Zelmora] Logon Ansi = C:\\ZELMORA\\EXPIRING.ANS, from the file, line 12\n"
        "Setting: [Zelmora] Logon Bbs = C:\\ZELMORA\\EXPIRING.BBS, from the file, line 13\n"
        "Setting: [Zelmora] Logon Rip = C:\\ZELMORA\\EXPIRING.RIP, from the file, line 14\n"
        "Setting: [Zelmora] Expired Ansi = C:\\ZELMORA\\EXPIRED.ANS, from the file, line 15\n"
        "Setting: [Zelmora] Expired Bbs = C:\\ZELMORA\\EXPIRED.BBS, from the file, line 16\n"
        "Setting: [Zelmora] Expired Rip = C:\\ZELMORA\\EXPIRED.RIP, from the file, line 17\n"
        "Setting: [Zelmora] Message = C:\\ZELMORA\\EXPIRING.MSG, from the file, line 10\n"
        "Setting: [Zelmora] Attachment = C:\\ZELMORA\\RENEWAL.TXT, from the file, line 11\n"
        "Setting: [GLOBAL] System = The Demo Board, from the file, line 2\n"
        "Setting: [GLOBAL] Sysop = Sam Sysop, from the file, line 1\n"
        "Setting: [GLOBAL] Node Main = C:\\TRIBBS, from the file, line 3\n"
        "Setting: [GLOBAL] Pay Level = 30+, from the file, line 4\n"
        "Setting: [Zelmora] Days Warning = 15, from the file, line 8\n"
        "Setting: [Zelmora] Language = 0, from the file, line 9\n"
        "Setting: [GLOBAL] Automated Message Conference = 2, from the file, line 5\n"
        "Path Logon Ansi: C:\\ZELMORA\\EXPIRING.ANS (" +
        c +
        "/ZELMORA/EXPIRING.ANS): a file of 60 bytes\n"
        "Path Logon Bbs: C:\\ZELMORA\\EXPIRING.BBS (" +
        c +
        "/ZELMORA/EXPIRING.BBS): a file of 57 bytes\n"
        "Path Logon Rip: C:\\ZELMORA\\EXPIRING.RIP (" +
        c +
        "/ZELMORA/EXPIRING.RIP): a file of 67 bytes\n"
        "Path Expired Ansi: C:\\ZELMORA\\EXPIRED.ANS (" +
        c +
        "/ZELMORA/EXPIRED.ANS): a file of 61 bytes\n"
        "Path Expired Bbs: C:\\ZELMORA\\EXPIRED.BBS (" +
        c +
        "/ZELMORA/EXPIRED.BBS): a file of 58 bytes\n"
        "Path Expired Rip: C:\\ZELMORA\\EXPIRED.RIP (" +
        c +
        "/ZELMORA/EXPIRED.RIP): a file of 68 bytes\n"
        "Path Message: C:\\ZELMORA\\EXPIRING.MSG (" +
        c +
        "/ZELMORA/EXPIRING.MSG): a file of 160 bytes\n"
        "Path Attachment: C:\\ZELMORA\\RENEWAL.TXT (" +
        c +
        "/ZELMORA/RENEWAL.TXT): a file of 221 bytes\n"
        "Path Node Main: C:\\TRIBBS (" +
        c +
        "/TRIBBS): a directory\n"
        "BBS: SYSDAT2.DAT found at C:\\TRIBBS\\SYSDAT2.DAT (" +
        c +
        "/TRIBBS/SYSDAT2.DAT)\n"
        "BBS: main path C:\\TRIBBS\\ (" +
        c +
        "/TRIBBS): a directory\n"
        "BBS: \"The Demo Board\", sysop Sam Sysop\n"
        "BBS file SYSDAT1.DAT: C:\\TRIBBS\\SYSDAT1.DAT (" +
        c +
        "/TRIBBS/SYSDAT1.DAT): a file of 4096 bytes, readable and writable\n"
        "BBS file MCONF.DAT: C:\\TRIBBS\\MWORK\\MCONF.DAT (" +
        c +
        "/TRIBBS/MWORK/MCONF.DAT): a file of 3072 bytes, readable and writable\n"
        "BBS file FAREA.DAT: C:\\TRIBBS\\MWORK\\FAREA.DAT (" +
        c +
        "/TRIBBS/MWORK/FAREA.DAT): a file of 8192 bytes, readable and writable\n"
        "BBS file USERS.DAT: C:\\TRIBBS\\MWORK\\USERS.DAT (" +
        c +
        "/TRIBBS/MWORK/USERS.DAT): a file of 36864 bytes, readable and writable\n"
        "BBS file USERS.SPM: C:\\TRIBBS\\MWORK\\USERS.SPM (" +
        c +
        "/TRIBBS/MWORK/USERS.SPM): a file of 1404 bytes, readable and writable\n"
        "BBS file USERS.SPF: C:\\TRIBBS\\MWORK\\USERS.SPF (" +
        c +
        "/TRIBBS/MWORK/USERS.SPF): a file of 36 bytes, readable and writable\n"
        "BBS file USERS.IDX: C:\\TRIBBS\\MWORK\\USERS.IDX (" +
        c +
        "/TRIBBS/MWORK/USERS.IDX): a file of 4258865 bytes, readable and writable\n"
        "BBS file ALIAS.IDX: C:\\TRIBBS\\MWORK\\ALIAS.IDX (" +
        c +
        "/TRIBBS/MWORK/ALIAS.IDX): a file of 4258865 bytes, readable and writable\n"
        "Conference: 2; the board has conferences 1 to 3\n"
        "Language: 0; NWORK\\LANGUAGE.MNU offers languages 0 to 2 (0 is the default language)\n"
        "Write access to MWORK: C:\\TRIBBS\\MWORK\\ (" +
        c +
        "/TRIBBS/MWORK): writable\n"
        "Write access to DISPLAY: C:\\TRIBBS\\DISPLAY\\ (" +
        c +
        "/TRIBBS/DISPLAY): writable\n"
        "Record locks: the file system of C:\\TRIBBS\\ takes them; every record a run reads "
        "or writes is locked\n"
        "Write access to the log's directory: C:\\ZELMORA\\ (" +
        c + "/ZELMORA): writable, the log is C:\\ZELMORA\\ZELMORA.LOG (" + c +
        "/ZELMORA/ZELMORA.LOG)\n"
        "Run journal: C:\\ZELMORA\\ZELMORA.JNL (" +
        c +
        "/ZELMORA/ZELMORA.JNL): missing; the next run is a first run, which remembers no earlier "
        "night\n"
        "Run lock: C:\\ZELMORA\\ZELMORA.LCK (" +
        c +
        "/ZELMORA/ZELMORA.LCK): missing; a run creates it and takes the lock\n"
        "Clock: fewer than 7 of the 10 newest last calls are later than today, 03/15/2026 (the "
        "seventh newest is 03/14/2026); with no completed run in the journal, a run judges the "
        "clock by them\n"
        "Result: a run would start.\n";
    // Comparing the whole text also catches an extra, missing or reordered line, which the tests
    // that pick lines by prefix would let pass.
    EXPECT_EQ(result.out, expected);
    EXPECT_EQ(snapshot(board.scratch().path()), before) << "the check changed the board";
}

// At a terminal too the check only prints: no screen, no box, no key.
TEST(ConfigurationCheck, AtATerminalItOnlyPrints) {
    const CheckBoard board;
    // A session takes its directory and environment as options, so env -C is not needed here as it
    // is in check().
    test::SessionOptions options;
    options.environment = {board.drives()};
    options.working_directory = board.r();
    test::TerminalSession session({board.program().string(), "--check", "C:\\ZELMORA\\ZELMORA.INI"},
                                  options);
    // Waiting for the exit first means the output examined below is complete.
    EXPECT_EQ(session.wait_exit(), 0);
    EXPECT_FALSE(session.alternate_screen());
    // The terminal turns each newline into carriage return and line feed, hence "\r\n" here where
    // the headless report has "\n". The leading pair shows that the result is a line of its own,
    // and ends_with that nothing follows it.
    EXPECT_TRUE(session.output().ends_with("\r\nResult: a run would start.\r\n"))
        << session.output();
}

// -C and -L count as they would for a run, and the lines say where the
// value came from.
TEST(ConfigurationCheck, TheRunsOverridesCount) {
    const CheckBoard board;
    // The file sets conference 2 and language 0. Conference 4 lies outside the board's 1 to 3 and
    // becomes a reason; language 2 lies within 0 to 2 and does not. The switch is typed in lower
    // case and reported as -C4.
    const test::ProcessResult result = board.check({board.drives()}, {}, {"-c4", "-L2"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(lines_starting(result.out, "Setting: [GLOBAL] Automated"),
              "Setting: [GLOBAL] Automated Message Conference = 4, from the command line, -C4\n");
    EXPECT_EQ(lines_starting(result.out, "Language: "),
              "Language: 2; NWORK\\LANGUAGE.MNU offers languages 0 to 2 (0 is the default "
              "language)\n");
    // Equality with this one line shows that the valid language override adds no reason.
    EXPECT_EQ(lines_starting(result.out, "Reason: "),
              "Reason: conference 4 does not exist: the board has conferences 1 to 3\n");
}

// Another run in progress: a child process that holds the board's run lock
// as a run holds it (its id written into the file), until the scope ends.
class RunInProgress {
  public:
    // Returns once the child has reported whether it holds the lock. The pipe gives that order: a
    // check started before the child had the lock could find the board free.
    explicit RunInProgress(const fs::path& lock) {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            // Taken after the fork, in the child, so the process that holds the lock is the one
            // pid() names and the report is expected to name. `held` stays in scope while the
            // child waits in pause().
            const platform::RunLock held = platform::RunLock::try_acquire(lock.string());
            // One byte carries the outcome: 'y' when the lock was taken, 'n' when it was not.
            const char byte = held.acquired() ? 'y' : 'n';
            (void)!::write(ready[1], &byte, 1);
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        // Starts as neither answer. If the child ends without writing, the read meets the end of
        // the pipe and returns 0, and both expectations below fail. That end is seen because the
        // parent has closed its own writing side first.
        char byte = 0;
        EXPECT_EQ(::read(ready[0], &byte, 1), 1);
        EXPECT_EQ(byte, 'y') << "the lock was not taken";
        ::close(ready[0]);
    }
    ~RunInProgress() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    // A copy would signal and wait for the same process a second time.
    RunInProgress(const RunInProgress&) = delete;
    RunInProgress& operator=(const RunInProgress&) = delete;

    // The number the report must print as the holder of the lock.
    pid_t pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
};

// What a run meets before it writes: the journal earlier runs left, a run
// holding the board, and the clock.
struct NightCase {
    // Also the source of the test's name through case_name, so two cases must differ in more than
    // punctuation, blanks or the case of a word's first letter.
    const char* name;
    std::function<void(const CheckBoard&)> before;  // earlier runs, and what became of them
    bool another_run = false;                       // a run holds the lock during the check
    // Written as "2026-03-15 10:30:00", the form on() takes.
    std::string when;                               // the check's clock
    std::vector<std::string> switches;
    // In this table 1 goes with the cases whose lines end in a Reason, and 0 with those that have
    // none; a notice about missed nights or an unfinished run does not fail the check.
    int exit_code;
    // The journal's, lock's and clock's lines, then the reasons; `holder` is
    // the process that holds the lock.
    std::function<std::string(const std::string& c, pid_t holder)> lines;
};

// Leaves the board as generated, with neither journal nor lock file, which is why its cases expect
// the journal to be reported missing.
void no_run(const CheckBoard&) {}

// Makes a real run instead of writing a journal by hand, so the tests read the journal in the form
// the program itself gives it. It leaves a completed run of 03/15/2026 and a lock file that nobody
// holds. A failed assertion leaves this helper, not the test that called it.
void run_of_the_15th(const CheckBoard& b) {
    const test::ProcessResult run = b.run_on("2026-03-15 10:00:00");
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    ASSERT_TRUE(fs::exists(b.home() / "ZELMORA.JNL"));
}

// The DOS name followed by the host path in brackets, as the report names files; `c` is the host
// directory behind C:.
std::string journal_at(const std::string& c) {
    return "C:\\ZELMORA\\ZELMORA.JNL (" + c + "/ZELMORA/ZELMORA.JNL)";
}

std::string lock_at(const std::string& c) {
    return "C:\\ZELMORA\\ZELMORA.LCK (" + c + "/ZELMORA/ZELMORA.LCK)";
}

// The journal's summary after run_of_the_15th. The cases append what the check's own date, or
// --force, adds to it.
std::string one_run_completed(const std::string& c) {
    return "Run journal: " + journal_at(c) + ": 1 run, the last completed on 03/15/2026\n";
}

std::string no_journal(const std::string& c) {
    return "Run journal: " + journal_at(c) +
           ": missing; the next run is a first run, which remembers no earlier night\n";
}

// Expected after a finished run: the lock file stays behind, but holding the lock is what counts,
// not the file's existence.
std::string lock_free(const std::string& c) {
    return "Run lock: " + lock_at(c) + ": not held; a run takes it\n";
}

std::string no_lock(const std::string& c) {
    return "Run lock: " + lock_at(c) + ": missing; a run creates it and takes the lock\n";
}

// Expected when the journal has no completed run to compare with, whether it is missing or its
// runs are unfinished. With the last calls sorted newest first, a seventh that is not later than
// today leaves at most six that are: 03/14 against 03/15 passes, while against 03/01 the seventh
// is later and a run is refused.
std::string by_last_calls(const std::string& today) {
    return "Clock: fewer than 7 of the 10 newest last calls are later than today, " + today +
           " (the seventh newest is 03/14/2026); with no completed run in the journal, a run "
           "judges the clock by them\n";
}

// The program's message for a journal whose second line fails its check. It has no newline at the
// end because the report puts it on two lines, Run journal and Reason. The host path is the one
// given in the mv command, since that is typed in a shell.
std::string damaged_journal(const std::string& c) {
    const std::string host = c + "/ZELMORA/ZELMORA.JNL";
    return "The run journal " + host +
           " is damaged at line 2: its check does not match its text. Nothing was written. To "
           "start afresh, move it aside (mv '" +
           host + "' '" + host + ".old'); the next run then remembers no earlier night.";
}

// The check on each state says what a run would meet, and only what would
// stop a run fails it; the board, the journal and the lock are as they were.
const NightCase night_cases[] = {
    {"a completed run of today",
     run_of_the_15th,
     false,
     "2026-03-15 10:30:00",
     {},
     0,
     [](const std::string& c, pid_t) {
         // Today equals the day of the last completed run, so the check passes with a notice that
         // there is nothing new to do. The clock counts as good because it is not earlier than
         // that run; the same day is enough.
         return one_run_completed(c) +
                "Run journal: today, 03/15/2026, is already done, by the run started at "
                "10:00:00: a run now posts and writes nothing new, and exits 0\n" +
                lock_free(c) +
                "Clock: today, 03/15/2026, is not earlier than the last completed run, of "
                "03/15/2026\n";
     }},
    {"a completed run of today, and -1",
     run_of_the_15th,
     false,
     "2026-03-15 10:30:00",
     {"-1"},
     0,
     [](const std::string& c, pid_t) {
         // The same state as the case before. -1 changes what the run would do, not whether it may
         // start, so the clock line is the same.
         return one_run_completed(c) +
                "Run journal: today, 03/15/2026, is already done, by the run started at "
                "10:00:00: with -1 a run still goes, and skips what the journal holds\n" +
                lock_free(c) +
                "Clock: today, 03/15/2026, is not earlier than the last completed run, of "
                "03/15/2026\n";
     }},
    {"two nights missed",
     run_of_the_15th,
     false,
     "2026-03-18 00:05:00",
     {},
     0,
     [](const std::string& c, pid_t) {
         // The last completed run is of the 15th and the clock says the 18th, so the 16th and 17th
         // are the two missed nights. The 18th is not one of them: it is the night the next run is
         // for.
         return one_run_completed(c) +
                "Run journal: 2 nights since the last completed run were not run (03/16/2026 "
                "to 03/17/2026); a run now sends the reminders due on them\n" +
                lock_free(c) +
                "Clock: today, 03/18/2026, is not earlier than the last completed run, of "
                "03/15/2026\n";
     }},
    {"a clock behind the last run",
     run_of_the_15th,
     false,
     "2026-03-14 00:05:00",
     {},
     1,
     [](const std::string& c, pid_t) {
         // Held in one string because the refusal must read the same on the Clock line and again
         // as the Reason.
         const std::string refused =
             "today's date 03/14/2026 is earlier than the last completed run, of 03/15/2026: "
             "a run would refuse to start (exit code 3); is the clock right? (--force runs "
             "anyway)\n";
         return one_run_completed(c) + lock_free(c) + "Clock: " + refused + "Reason: " + refused;
     }},
    {"a clock behind the last run, forced",
     run_of_the_15th,
     false,
     "2026-03-14 00:05:00",
     {"--force"},
     0,
     [](const std::string& c, pid_t) {
         // The date and journal are those of the refused case; --force alone turns the exit code
         // to 0 and removes the reason.
         return one_run_completed(c) +
                "Run journal: --force ignores it: a run now posts and writes everything "
                "again\n" +
                lock_free(c) + "Clock: today is 03/14/2026; --force runs whatever the date\n";
     }},
    {"a clock behind the last calls, and no journal",
     no_run,
     false,
     "2026-03-01 00:05:00",
     {},
     1,
     [](const std::string& c, pid_t) {
         // With no journal the last calls decide. On 03/01/2026 the seventh newest, 03/14/2026, is
         // still to come, so at least 7 of the 10 lie in the future and a run would refuse.
         const std::string refused =
             "today's date 03/01/2026 is earlier than 7 of the 10 newest last calls "
             "(03/14/2026 and later): a run would refuse to start (exit code 3); is the "
             "clock right? (--force runs anyway)\n";
         return no_journal(c) + no_lock(c) + "Clock: " + refused + "Reason: " + refused;
     }},
    {"a damaged journal",
     [](const CheckBoard& b) {
         // Starts from a journal the program wrote itself, so the byte changed below is the one
         // thing wrong with it.
         run_of_the_15th(b);
         const fs::path journal = b.home() / "ZELMORA.JNL";
         std::string bytes = test::read_file(journal);
         const std::size_t at = bytes.find("run 2026-03-15");
         ASSERT_NE(at, std::string::npos) << bytes;
         // "run 2026-03-15" has 14 characters, so offset 13 is the last digit of the day. Changing
         // 5 to 6 keeps the length and leaves a valid date, so it is the line's check that gives
         // it away. The changed date is also the day the check's clock is set to.
         bytes[at + 13] = '6';  // the day, changed by hand
         test::write_file(journal, bytes);
     },
     false,
     "2026-03-16 00:05:00",
     {},
     1,
     [](const std::string& c, pid_t) {
         // With an unusable journal there is no last completed run to compare today with, so the
         // clock is reported as not checked and adds no reason of its own.
         return "Run journal: a run would stop before writing anything: " + damaged_journal(c) +
                "\n" + lock_free(c) +
                "Clock: today is 03/16/2026; not checked, since the run journal is "
                "unusable\n" +
                "Reason: " + damaged_journal(c) + "\n";
     }},
    {"a journal whose last line a crash cut short",
     [](const CheckBoard& b) {
         run_of_the_15th(b);
         const fs::path journal = b.home() / "ZELMORA.JNL";
         // Five bytes are more than the two of a line end, so part of the last line's text goes as
         // well. That line recorded the completion: without it the run still counts as one but no
         // longer as completed.
         fs::resize_file(journal, fs::file_size(journal) - 5);
     },
     false,
     "2026-03-15 10:30:00",
     {},
     0,
     [](const std::string& c, pid_t) {
         // A line cut short at the very end is read as the trace of a stopped run and tolerated,
         // unlike the altered line in the case before, so the check passes. With no completed run
         // left, the clock is judged by the last calls.
         return "Run journal: " + journal_at(c) +
                ": 1 run, none of them completed\n"
                "Run journal: its last line was cut short while it was written (a run "
                "stopped then); a run leaves that line out\n"
                "Run journal: a run of today, started at 10:00:00, did not complete; the next "
                "run finishes what it began\n" +
                lock_free(c) + by_last_calls("03/15/2026");
     }},
    {"a run of today stopped inside an action",
     [](const CheckBoard& b) {
         run_of_the_15th(b);
         // The journal as it stood when the run died with its first
         // action begun and not done.
         const fs::path journal = b.home() / "ZELMORA.JNL";
         const std::string bytes = test::read_file(journal);
         // The leading line end in the search makes it match "begin" at the start of a line, not
         // inside another line's text.
         const std::size_t begin = bytes.find("\r\nbegin ");
         ASSERT_NE(begin, std::string::npos) << bytes;
         // Keeps everything through the first begin line and its line end, so the journal stops at
         // a whole line and no cut-off notice is expected. In "A\r\nbegin x\r\nB" the match is at
         // 1, the search for the next line end starts at 3 and finds it at 10, and 12 bytes are
         // kept.
         test::write_file(journal, bytes.substr(0, bytes.find("\r\n", begin + 2) + 2));
     },
     false,
     "2026-03-15 10:30:00",
     {},
     0,
     [](const std::string& c, pid_t) {
         // One begin line is left with nothing after it to finish it, hence exactly 1 action to
         // redo.
         return "Run journal: " + journal_at(c) +
                ": 1 run, none of them completed\n"
                "Run journal: a run of today, started at 10:00:00, did not complete; the next "
                "run finishes what it began and redoes the 1 action it left unfinished\n" +
                lock_free(c) + by_last_calls("03/15/2026");
     }},
    {"another run holds the board",
     no_run,
     true,
     "2026-03-15 10:00:00",
     {},
     1,
     [](const std::string& c, pid_t holder) {
         // The holder's number is known only once the child runs, which is why the expected lines
         // are built by a function and not stored as text.
         const std::string held = "the run lock " + lock_at(c) + " is held by process " +
                                  std::to_string(holder) +
                                  ": another run is in progress on this board, and a run "
                                  "now would end at once (exit code 75)\n";
         return no_journal(c) + "Run lock: " + held + by_last_calls("03/15/2026") +
                "Reason: " + held;
     }},
    {"another run holds the board, and -F",
     no_run,
     true,
     "2026-03-15 10:00:00",
     {"-F"},
     0,
     [](const std::string& c, pid_t holder) {
         // The same held lock as in the case before, but a fake run takes none, so the holder is
         // mentioned and the exit code stays 0. Its clock line drops the comparison with the last
         // calls too.
         return no_journal(c) + "Run lock: " + lock_at(c) + ": held by process " +
                std::to_string(holder) +
                "; a fake run (-F) takes no lock and is not stopped\n"
                "Clock: today is 03/15/2026; a fake run (-F) is never refused\n";
     }},
};

// One test per entry of night_cases, each on its own board, so a single case can fail or be run by
// itself.
class NightCheck : public ::testing::TestWithParam<NightCase> {};

TEST_P(NightCheck, SaysWhatARunWouldMeet) {
    const NightCase& n = GetParam();
    const CheckBoard board;
    // The earlier runs come first because they need the lock themselves; a holder started before
    // them would stop them.
    n.before(board);
    // Declared after the board, so it is destroyed first: the child is gone before the board it
    // holds a lock on. An optional lets it exist in some cases and still live to the end of the
    // test.
    std::optional<RunInProgress> other;
    if (n.another_run) other.emplace(board.home() / "ZELMORA.LCK");
    // Taken after the earlier runs and the lock holder have left their files, so what differs
    // later can only have changed during the check.
    const auto before = snapshot(board.scratch().path());
    const test::ProcessResult result = board.check(board.on(n.when), {}, n.switches);
    EXPECT_EQ(result.exit_code, n.exit_code) << result.out;
    EXPECT_EQ(result.err, "");
    // Picked by prefix in a fixed order, so the expected text groups the lines by kind. Other
    // lines of the report, such as settings and paths, are left to the test of the full report.
    const std::string picked =
        lines_starting(result.out, "Run journal: ") + lines_starting(result.out, "Run lock: ") +
        lines_starting(result.out, "Clock: ") + lines_starting(result.out, "Reason: ");
    // The 0 stands in where no other run exists; the cases that print the holder are the ones with
    // another_run set.
    EXPECT_EQ(picked, n.lines(board.r(), other ? other->pid() : 0)) << result.out;
    // The journal and the lock file too, byte for byte and by their times.
    EXPECT_EQ(snapshot(board.scratch().path()), before) << "the check changed the board";
}

// "a clock behind the last run, forced": AClockBehindTheLastRunForced.
std::string case_name(const ::testing::TestParamInfo<NightCase>& info) {
    // GoogleTest accepts letters, digits and underscores in such names, so anything but a letter
    // or digit is dropped and the next one kept is put in upper case.
    std::string name;
    bool upper = true;
    for (const char* c = info.param.name; *c != '\0'; ++c) {
        // The cast matters: isalnum and toupper are undefined for negative values, which a plain
        // char can hold.
        if (std::isalnum(static_cast<unsigned char>(*c)) == 0) {
            upper = true;
        } else {
            // A digit passes through toupper unchanged: "a completed run of today, and -1" ends in
            // "And1".
            name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
            upper = false;
        }
    }
    return name;
}

// The full name of a test reads
// ConfigurationCheck/NightCheck.SaysWhatARunWouldMeet/TwoNightsMissed, which is what a test filter
// has to match.
INSTANTIATE_TEST_SUITE_P(ConfigurationCheck, NightCheck, ::testing::ValuesIn(night_cases),
                         case_name);

struct MistakeCase {
    // Goes into the failure trace; these cases share one test and have no names of their own
    // there.
    const char* name;
    std::function<void(const CheckBoard&)> change;
    // The drive map; nothing for none at all.
    std::function<std::vector<std::string>(const CheckBoard&)> environment;
    // All the Reason lines expected, joined in the report's order. It is a function because many
    // of them contain the board's host directory.
    std::function<std::string(const CheckBoard&)> reasons;
};

// The correct drive map and nothing else, for the cases whose mistake lies in the board's files.
// No clock is faked for them.
std::vector<std::string> mapped(const CheckBoard& b) {
    return {b.drives()};
}

// For the cases whose mistake lies in the environment, not on the board.
void unchanged(const CheckBoard&) {}

// Ends in "; " because the advice on the drive map follows on the same line.
constexpr const char* not_found =
    "Reason: the BBS was not found: no SYSDAT2.DAT in any of the places above; no Node Main "
    "names the board's directory; ";

// `host` is where C:\ZELMORA\ZELMORA.INI lands under the case's drive map, so it shows the effect
// of a wrong map. Like not_found, the text stops where the advice is joined on.
std::string missing_ini(const std::string& host) {
    return "Reason: the configuration file C:\\ZELMORA\\ZELMORA.INI (" + host +
           ") is missing (No such file or directory); a run would offer to create a new one; ";
}

// Each mistake is named, again as a reason at the end, and no run would
// start. The board is the demo's with one thing changed.
TEST(ConfigurationCheck, EachMistakeIsNamedAsAReason) {
    const MistakeCase cases[] = {
        {"forgotten drive map", unchanged,
         [](const CheckBoard&) { return std::vector<std::string>{}; },
         [](const CheckBoard& b) {
             // A wrong map hides both the configuration file and the BBS, so the same advice is
             // expected twice, once after each of the two reasons.
             const std::string advice =
                 "ZELMORA_DRIVES is not set, so C: is the host's root /; it is below " + b.r() +
                 ", which holds the program too: set ZELMORA_DRIVES='C=" + b.r() + "'\n";
             return missing_ini("/ZELMORA/ZELMORA.INI") + advice + not_found + advice;
         }},
        {"drive mapped one level too high", unchanged,
         [](const CheckBoard& b) {
             // C: becomes the scratch directory, where the board sits one step down in "c". The
             // configuration file is therefore looked for beside the board's directory instead of
             // in it.
             return std::vector<std::string>{"ZELMORA_DRIVES=C=" + b.scratch().root()};
         },
         [](const CheckBoard& b) {
             const std::string advice = "C: is mapped to " + b.scratch().root() +
                                        ", one level too high: it is below " + b.r() +
                                        "; set ZELMORA_DRIVES='C=" + b.r() + "'\n";
             return missing_ini(b.scratch().root() + "/ZELMORA/ZELMORA.INI") + advice + not_found +
                    advice;
         }},
        {"drive mapped one level too deep", unchanged,
         [](const CheckBoard& b) {
             // C: becomes the board's own TRIBBS directory, so the DOS path leads to
             // TRIBBS/ZELMORA, which is not there.
             return std::vector<std::string>{"ZELMORA_DRIVES=C=" + b.r() + "/TRIBBS"};
         },
         [](const CheckBoard& b) {
             const std::string advice = "C: is mapped to " + b.r() +
                                        "/TRIBBS, one level too deep: it is below " + b.r() +
                                        "; set ZELMORA_DRIVES='C=" + b.r() + "'\n";
             return missing_ini(b.r() + "/TRIBBS/ZELMORA/ZELMORA.INI") + advice + not_found +
                    advice;
         }},
        {"drive map entry that cannot be read", unchanged,
         [](const CheckBoard& b) {
             // The entry for C: is correct and stands first. The bad second entry is still
             // reported, and as the sole reason.
             return std::vector<std::string>{"ZELMORA_DRIVES=C=" + b.r() + ";DD=/srv/d"};
         },
         [](const CheckBoard&) {
             return std::string(
                 "Reason: Invalid ZELMORA_DRIVES entry \"DD=/srv/d\": a drive is named by one "
                 "letter from A to Z\n");
         }},
        {"misspelt section header",
         [](const CheckBoard& b) { b.edit_ini("[Zelmora]", "[Zelmroa]"); }, mapped,
         [](const CheckBoard&) {
             return std::string(
                 "Reason: the configuration file has no [Zelmora] section; a run would offer to "
                 "create a new configuration\n"
                 "Reason: C:\\ZELMORA\\ZELMORA.INI line 7: the section \"Zelmroa\" is not read; "
                 "Zelmora's is \"Zelmora\"\n");
         }},
        {"template that is a directory",
         [](const CheckBoard& b) {
             // The new value names a directory that does exist, so this tests the kind of the
             // entry and not whether it is there.
             b.edit_ini("Logon Rip = C:\\ZELMORA\\EXPIRING.RIP", "Logon Rip = C:\\ZELMORA");
         },
         mapped,
         [](const CheckBoard& b) {
             return "Reason: the Logon Rip template C:\\ZELMORA (" + b.r() +
                    "/ZELMORA) is a directory, not a file\n";
         }},
        {"number that is not one",
         [](const CheckBoard& b) { b.edit_ini("Days Warning = 15", "Days Warning = ten"); }, mapped,
         [](const CheckBoard&) {
             // The program would not stop at this value by itself: it would take it as 0. The
             // check counts it as a mistake because the sysop would get a warning every day
             // instead.
             return std::string(
                 "Reason: C:\\ZELMORA\\ZELMORA.INI line 8: \"Days Warning = ten\": the value is "
                 "not a number; Zelmora reads it as 0, which warns every day\n");
         }},
        {"unknown key",
         [](const CheckBoard& b) { b.edit_ini("Days Warning = 15", "Days Warnings = 10"); }, mapped,
         [](const CheckBoard&) {
             return std::string(
                 "Reason: C:\\ZELMORA\\ZELMORA.INI line 8: \"Days Warnings\" is not a key Zelmora "
                 "knows; the nearest is \"Days Warning\"\n");
         }},
        {"byte-order mark",
         [](const CheckBoard& b) {
             b.edit_ini("Sysop = Sam Sysop", "\xEF\xBB\xBFSysop = Sam Sysop");
         },
         mapped,
         [](const CheckBoard&) {
             return std::string(
                 "Reason: C:\\ZELMORA\\ZELMORA.INI line 1: the file begins with a UTF-8 "
                 "byte-order mark, which Zelmora reads as part of the line, so it does not read "
                 "the key \"Sysop\"; save the file without the mark (as plain ASCII or code page "
                 "437)\n");
         }},
        {"duplicate key",
         [](const CheckBoard& b) {
             b.edit_ini("Language = 0\r\n", "Language = 0\r\nLanguage = 2\r\n");
         },
         mapped,
         [](const CheckBoard&) {
             return std::string(
                 "Reason: C:\\ZELMORA\\ZELMORA.INI line 10: \"Language\" is set again (first on "
                 "line 9); Zelmora reads only the first\n");
         }},
        {"key in the other section",
         [](const CheckBoard& b) {
             b.edit_ini("Pay Level = 30+\r\n", "Pay Level = 30+\r\nLanguage = 2\r\n");
         },
         mapped,
         [](const CheckBoard&) {
             return std::string(
                 "Reason: C:\\ZELMORA\\ZELMORA.INI line 5: \"Language\" belongs in the [Zelmora] "
                 "section; where it stands Zelmora does not read it\n");
         }},
        {"conference the board does not have",
         [](const CheckBoard& b) {
             // One past the highest conference, since the demo board has 1 to 3.
             b.edit_ini("Automated Message Conference = 2", "Automated Message Conference = 4");
         },
         mapped,
         [](const CheckBoard&) {
             return std::string(
                 "Reason: conference 4 does not exist: the board has conferences 1 to 3\n");
         }},
        {"language the board does not have",
         [](const CheckBoard& b) { b.edit_ini("Language = 0", "Language = 3"); }, mapped,
         [](const CheckBoard&) {
             // One past the highest language. 0 is a valid choice here, unlike for conferences,
             // which start at 1.
             return std::string(
                 "Reason: language 3 does not exist: NWORK\\LANGUAGE.MNU offers languages 0 to 2 "
                 "(0 is the default language)\n");
         }},
        {"attachment missing",
         [](const CheckBoard& b) { fs::remove(b.root() / "ZELMORA" / "RENEWAL.TXT"); }, mapped,
         [](const CheckBoard& b) {
             return "Reason: the attachment C:\\ZELMORA\\RENEWAL.TXT (" + b.r() +
                    "/ZELMORA/RENEWAL.TXT) is missing (No such file or directory); the e-mails "
                    "would go out without it\n";
         }},
        {"short SYSDAT1.DAT",
         [](const CheckBoard& b) { fs::resize_file(b.root() / "TRIBBS" / "SYSDAT1.DAT", 4095); },
         mapped,
         [](const CheckBoard&) {
             // The file was cut to 4095 bytes, one less than the record needs, which tests the
             // limit itself.
             return std::string(
                 "Reason: C:\\TRIBBS\\SYSDAT1.DAT is too short to hold the board's record of 4096 "
                 "bytes\n");
         }},
    };
    for (const MistakeCase& c : cases) {
        // Adds the case's name to any failure in this round of the loop.
        SCOPED_TRACE(c.name);
        // A fresh board each round, so one case's mistake cannot show up in the reasons of the
        // next.
        const CheckBoard board;
        c.change(board);
        // Taken after the case's own change, which must not count as something the check did.
        const auto before = snapshot(board.scratch().path());
        const test::ProcessResult result = board.check(c.environment(board));
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_EQ(result.err, "");
        const std::string reasons = c.reasons(board);
        // Equality, not a search: a mistake that drew a second, unrelated reason would fail here
        // too.
        EXPECT_EQ(lines_starting(result.out, "Reason: "), reasons) << result.out;
        EXPECT_TRUE(result.out.ends_with(reasons)) << "the reasons come last";
        // The text stops before the number of reasons, which differs between cases.
        EXPECT_NE(result.out.find("\nResult: a run would not start, for "), std::string::npos);
        EXPECT_EQ(snapshot(board.scratch().path()), before) << "the check changed the board";
    }
}

// A DISPLAY and a user file the nightly user cannot write, and a template
// he cannot read, are named, though root could do all three: the check
// asks by the rule for the user who runs it.
// Hands the board's tree to the user nobody, as a board that belongs to
// the user of the nightly run.
void hand_to_nobody(const CheckBoard& board) {
    // The scratch directory keeps its owner, and the other user has to pass through it to reach
    // the board.
    ASSERT_EQ(::chmod(board.scratch().root().c_str(), 0755), 0);
    // The iteration below visits what is inside the root but not the root itself, so that is
    // handed over here.
    ASSERT_EQ(::lchown(board.root().c_str(), nobody, nobody), 0);
    for (const auto& e : fs::recursive_directory_iterator(board.root())) {
        // The program is a link to the build's own file, which stays as it is.
        if (e.path() == board.program()) continue;
        // lchown changes a link itself and not the file it points to.
        ASSERT_EQ(::lchown(e.path().c_str(), nobody, nobody), 0) << e.path();
    }
}

// Put in front of the check's command. --clear-groups drops the supplementary groups of the user
// who runs the tests, through which the check could otherwise keep rights that the nightly user
// lacks.
const std::vector<std::string> as_nobody = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534",
                                            "--clear-groups"};

TEST(ConfigurationCheck, WhatTheNightlyUserCannotReadOrWriteIsNamed) {
    // Both changing the files' owner and starting a process under another user id need root.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to hand the board to another user";
    const CheckBoard board;
    hand_to_nobody(board);
    const fs::path display = board.root() / "TRIBBS" / "DISPLAY";
    // Read and search without write: the directory can be listed and entered, but no bulletin can
    // be created in it. The board now belongs to nobody, so the owner's digit is the one that
    // counts.
    ASSERT_EQ(::chmod(display.c_str(), 0555), 0);
    const fs::path ansi = board.root() / "ZELMORA" / "EXPIRED.ANS";
    // Write without read, so the template exists and is a regular file but cannot be opened for
    // reading.
    ASSERT_EQ(::chmod(ansi.c_str(), 0200), 0);
    const fs::path users = board.root() / "TRIBBS" / "MWORK" / "USERS.DAT";
    // Read without write; a run needs both on the user file.
    ASSERT_EQ(::chmod(users.c_str(), 0400), 0);

    const auto before = snapshot(board.scratch().path());
    const test::ProcessResult result = board.check({board.drives()}, as_nobody);
    EXPECT_EQ(result.exit_code, 1) << result.out << result.err;
    // Expected twice, on the report's own line about DISPLAY and again among the reasons.
    const std::string named = "the board's DISPLAY directory C:\\TRIBBS\\DISPLAY\\ (" + board.r() +
                              "/TRIBBS/DISPLAY) is not writable by this user (Permission "
                              "denied), so a run cannot write the logon bulletins\n";
    EXPECT_EQ(lines_starting(result.out, "Write access to DISPLAY: "),
              "Write access to DISPLAY: " + named);
    const std::string unreadable = "the Expired Ansi template C:\\ZELMORA\\EXPIRED.ANS (" +
                                   board.r() +
                                   "/ZELMORA/EXPIRED.ANS) is unreadable (Permission denied)\n";
    const std::string read_only = "the board's file C:\\TRIBBS\\MWORK\\USERS.DAT (" + board.r() +
                                  "/TRIBBS/MWORK/USERS.DAT) cannot be written by this user "
                                  "(Permission denied)\n";
    // The reasons follow the order in which the report examines things: templates, then the
    // board's files, then write access to directories.
    EXPECT_EQ(lines_starting(result.out, "Reason: "),
              "Reason: " + unreadable + "Reason: " + read_only + "Reason: " + named)
        << result.out;
    EXPECT_EQ(snapshot(board.scratch().path()), before);

    // Root may read and write there, and the check says so for root.
    const test::ProcessResult as_root = board.check({board.drives()});
    // The permission bits are unchanged, and root is not bound by them, so the same board passes.
    // This shows that the answers depend on who asks.
    EXPECT_EQ(as_root.exit_code, 0) << as_root.out;
}

// A journal the nightly user cannot read and a lock file he cannot open for
// writing each stop a run, and are named with the system's reason.
TEST(ConfigurationCheck, AJournalAndALockTheNightlyUserCannotUseAreNamed) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to hand the board to another user";
    const CheckBoard board;
    // Run by root before the handover, so the journal and the lock file exist in time to be given
    // to nobody with the rest.
    run_of_the_15th(board);
    hand_to_nobody(board);
    // Write without read: the journal is there, but what it says about earlier nights cannot be
    // learned.
    ASSERT_EQ(::chmod((board.home() / "ZELMORA.JNL").c_str(), 0200), 0);
    // Read without write; a run has to open the lock file for writing to take the lock.
    ASSERT_EQ(::chmod((board.home() / "ZELMORA.LCK").c_str(), 0444), 0);

    const auto before = snapshot(board.scratch().path());
    // The clock is faked for nobody alone: a faked setpriv would leave its
    // shared memory to the check, and it is root's.
    std::vector<std::string> as = as_nobody;
    // This env sets the variables after setpriv has changed the user. check() then adds its own
    // env -C behind them, so the command holds two env calls in a row.
    as.emplace_back("/usr/bin/env");
    for (const std::string& e : board.on("2026-03-16 00:05:00"))
        as.push_back(e);
    // The environment argument is empty because the drive map and the clock already travel in
    // `as`.
    const test::ProcessResult result = board.check({}, as);
    EXPECT_EQ(result.exit_code, 1) << result.out << result.err;
    EXPECT_EQ(result.err, "");
    const std::string c = board.r();
    const std::string journal = c + "/ZELMORA/ZELMORA.JNL";
    // Built like the message for a damaged journal, but with the system's reason in place of a
    // line number. The newline is added where the text is used.
    const std::string unreadable =
        "The run journal " + journal +
        " cannot be read: Permission denied. Nothing was written. To start afresh, move it aside "
        "(mv '" +
        journal + "' '" + journal + ".old'); the next run then remembers no earlier night.";
    const std::string lock = "the run lock " + lock_at(c) +
                             " cannot be opened for writing by this user (Permission denied); a "
                             "run would stop before writing anything\n";
    // Both obstacles are reported together: the unreadable journal does not keep the check from
    // looking at the lock. The clock depends on the journal, so it is named as not checked and is
    // no reason.
    EXPECT_EQ(lines_starting(result.out, "Run journal: ") +
                  lines_starting(result.out, "Run lock: ") + lines_starting(result.out, "Clock: ") +
                  lines_starting(result.out, "Reason: "),
              "Run journal: a run would stop before writing anything: " + unreadable + "\n" +
                  "Run lock: " + lock +
                  "Clock: today is 03/16/2026; not checked, since the run journal is unusable\n" +
                  "Reason: " + unreadable + "\nReason: " + lock)
        << result.out;
    EXPECT_EQ(snapshot(board.scratch().path()), before);
}

}  // namespace
}  // namespace zelmora
