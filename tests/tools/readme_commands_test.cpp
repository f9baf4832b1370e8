// Every command README.md shows, taken out of the page itself and run for
// real on a board zelmora-makebbs writes. Only the sysop's own places move:
// /srv/bbs/c (and /srv/bbs/d) become a scratch directory, /opt/zelmora the
// folder installed there, and build/release, build/test and build/bench the
// build tree these tests come from. A command added to the page without an
// entry in the table below fails the first test; an entry names the test
// that runs it, or says why the command can only be checked for its shape.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/file_io.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/terminal_session.h"
#include "tests/support/xterm_keys.h"
#include "tests/tools/readme_snippets.h"
#include "tests/tools/unit_file.h"
#include "tools/civil_day.h"

namespace zelmora::test {
namespace {

namespace fs = std::filesystem;

// Both paths have to be absolute and free of blanks: binary_dir is put unquoted into shell
// commands that then run in a scratch directory, where a relative path would lead elsewhere.
const fs::path source_dir = ZEL_SOURCE_DIR;
const fs::path binary_dir = ZEL_BINARY_DIR;

// ---- What the page shows, written out -----------------------------------

constexpr std::string_view demo = "bash scripts/demo.sh";
// Entries are matched by their whole text, so this line needs an entry of its own although it
// starts with the demo command.
constexpr std::string_view demo_setup = "bash scripts/demo.sh --setup";
constexpr std::string_view test_command = "bash scripts/test.sh";
// The three lines are joined by line breaks because an indented block of the page comes out as one
// snippet. make_board() runs the last of them, so the install line has to stay at the end.
constexpr std::string_view install_block =
    "cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEL_BUILD_TESTS=OFF "
    "-DZEL_BUILD_BENCH=OFF\n"
    "cmake --build build/release\n"
    "cmake --install build/release --prefix /srv/bbs/c/ZELMORA";
constexpr std::string_view man_command = "man -l /opt/zelmora/share/man/man1/zelmora.1";
constexpr std::string_view synopsis = "zelmora [fpath] [switches]";
// The report test runs this once whole and once cut off before " | column". The date is the day
// after the 2026-03-15 that test makes its board for, and the inner printf hands column a real tab
// as its separator.
constexpr std::string_view report_pipe =
    "ZELMORA_DRIVES='C=/srv/bbs/c' /srv/bbs/c/ZELMORA/zelmora --report "
    "'C:\\ZELMORA\\ZELMORA.INI' --date 2026-03-16 | column -t -s \"$(printf '\\t')\"";
constexpr std::string_view report_form = "zelmora --report [fpath] [--date YYYY-MM-DD]";
constexpr std::string_view check_form = "zelmora --check [fpath]";
constexpr std::string_view check_command =
    "ZELMORA_DRIVES='C=/srv/bbs/c' /srv/bbs/c/ZELMORA/zelmora --check 'C:\\ZELMORA\\ZELMORA.INI'";
// A setting with no command behind it. The test puts a blank and a command after it, so that the
// shell applies it to that one command.
constexpr std::string_view two_drives = "ZELMORA_DRIVES='C=/srv/bbs/c;D=/srv/bbs/d'";
// The text without its final line break, which the test adds before it compares the whole error
// output.
constexpr std::string_view headless_warning =
    "Zelmora - Warning: Missing C:\\ZELMORA\\ZELMORA.INI - Create new?";
constexpr std::string_view setup_switch = "zelmora -S";
// Five schedule fields, then the command. Some tests cut the schedule off by searching for
// ZELMORA_DRIVES, so that word has to start the command.
constexpr std::string_view crontab_line =
    "5 0 * * *  ZELMORA_DRIVES='C=/srv/bbs/c' /srv/bbs/c/ZELMORA/zelmora "
    "'C:\\ZELMORA\\ZELMORA.INI'";
// The second '=' in Environment= belongs to the value, the drive map C=/srv/bbs/c. ExecStart=
// gives the configuration as a host path, unlike the crontab line, so messages of a run started
// this way name the host path too.
constexpr std::string_view service_unit =
    "[Unit]\n"
    "Description=Zelmora subscription renewal reminders\n"
    "\n"
    "[Service]\n"
    "Type=oneshot\n"
    "User=bbs\n"
    "Environment=ZELMORA_DRIVES=C=/srv/bbs/c\n"
    "ExecStart=/srv/bbs/c/ZELMORA/zelmora /srv/bbs/c/ZELMORA/ZELMORA.INI";
constexpr std::string_view timer_unit =
    "[Unit]\n"
    "Description=Run Zelmora every night\n"
    "\n"
    "[Timer]\n"
    "OnCalendar=*-*-* 00:05\n"
    "Persistent=true\n"
    "\n"
    "[Install]\n"
    "WantedBy=timers.target";
constexpr std::string_view on_failure_part =
    "[Unit]\n"
    "Description=Zelmora subscription renewal reminders\n"
    "OnFailure=zelmora-failed@%n.service";
// The single quotes make the whole pipeline one argument of sh -c, and the double quotes inside
// keep the mail's subject together. systemd fills in %i, the part of the unit's name after '@',
// before sh sees the line.
constexpr std::string_view failed_unit =
    "[Service]\n"
    "Type=oneshot\n"
    "ExecStart=/bin/sh -c 'journalctl -u %i -n 50 --no-pager | mail -s \"%i failed\" sysop'";
constexpr std::string_view enable_timer = "systemctl enable --now zelmora.timer";
constexpr std::string_view journal_of_runs = "journalctl -u zelmora";
constexpr std::string_view reader_synopsis = "zelmora-readmsgs <BBS main dir> [conference]";
constexpr std::string_view reader_example =
    "ZELMORA_DRIVES='C=/srv/bbs/c' /srv/bbs/c/ZELMORA/zelmora-readmsgs 'C:\\TRIBBS' 2";
constexpr std::string_view bootstrap_test = "bash scripts/bootstrap.sh test";
constexpr std::string_view build_packages = "g++ cmake ninja-build pkg-config libncurses-dev";
// The order counts: the bootstrap test joins the build packages and these with a blank and
// compares the result with the script's message to the letter.
constexpr std::string_view test_packages =
    "libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev faketime clang-format groff-base "
    "mandoc man-db bsdextrautils clang libclang-rt-14-dev";
constexpr std::string_view apt_get_line = "apt-get install";
constexpr std::string_view fuzz_script = "scripts/fuzz.sh";
constexpr std::string_view test_script = "scripts/test.sh";
constexpr std::string_view build_test = "bash scripts/build.sh build/test";
constexpr std::string_view ctest_label = "cd build/test && ctest -L <label>";
constexpr std::string_view bench_run = "bench/run.sh";
constexpr std::string_view bench_build =
    "bash scripts/build.sh build/bench -DCMAKE_BUILD_TYPE=Release";
// The first two folders are the build tree of the benchmark build. The test drops them and looks
// for the rest, bench/user_base_bench, in the tree it was built in.
constexpr std::string_view bench_program = "build/bench/bench/user_base_bench";

// ---- The table -----------------------------------------------------------

enum class Way {
    run,            // run for real by the named test
    shape_only,     // cannot run inside the suite: the named test checks its shape
    not_a_command,  // a synopsis, an output sample or a list the named test checks
};

// One text of the page and how it is covered. The views point at string literals and constants, so
// an entry owns nothing and stays valid for the whole process.
struct Entry {
    std::string_view text;
    // Anything but run obliges the entry to fill in why, which EveryEntryIsOnThePageAndNamesATest
    // checks.
    Way way;
    // Spelled as registered_tests() builds its names, suite, dot, test: TEST_F(ReadmeBoard,
    // ManReadsTheInstalledPage) is ReadmeBoard.ManReadsTheInstalledPage. Renaming a test means
    // changing its entries here.
    std::string_view test;  // Suite.Name
    std::string_view why = {};
};

// The two ReadmeCommands tests hold this list against the page in both directions, so a command
// changed in README.md needs its constant above changed to the same characters. The list is built
// on the first call and then kept, which lets entry_for() hand out pointers into it.
const std::vector<Entry>& table() {
    static const std::vector<Entry> entries = {
        {demo, Way::shape_only, "ReadmeScripts.TheDemoTakesOnlyTheSetupSwitch",
         "it makes a release build first; what it runs afterwards on the demo board is "
         "DemoRun in demo_run_test.cpp"},
        {demo_setup, Way::shape_only, "ReadmeScripts.TheDemoTakesOnlyTheSetupSwitch",
         "it makes a release build before it opens the setup program; the setup program at a "
         "terminal on an installed board is ReadmeBoard.SetupOpensAtATerminalAndSaysWhyWithout"},
        {test_command, Way::shape_only, "ReadmeScripts.TheTestCommandIsWhatTheCiRuns",
         "it builds and runs this suite, so inside the suite it would run itself"},
        {install_block, Way::run, "ReadmeBoard.TheInstallLinesPutEverythingInOneFolder",
         "its first two lines make a release build, which the suite does not: their options "
         "are checked against the build tree, and the install line runs on the tree the suite "
         "was built in (install_test.cpp checks the install itself)"},
        {man_command, Way::run, "ReadmeBoard.ManReadsTheInstalledPage"},
        {synopsis, Way::not_a_command, "ReadmeBoard.TheSynopsesAreThoseOfTheUsageTexts",
         "the synopsis of the command line"},
        {report_pipe, Way::run, "ReadmeBoard.TheReportPipeAlignsTomorrowsRemindersUnderTheHeader"},
        {report_form, Way::run, "ReadmeBoard.TheShortFormsRunInTheConfigurationsFolder"},
        {check_form, Way::run, "ReadmeBoard.TheShortFormsRunInTheConfigurationsFolder"},
        {check_command, Way::run, "ReadmeBoard.TheCheckSaysARunWouldStart"},
        {two_drives, Way::run, "ReadmeBoard.TheDriveMapExampleMapsBothDrives"},
        {headless_warning, Way::not_a_command,
         "ReadmeBoard.AMissingConfigurationPrintsTheWarningShown",
         "what a run without a terminal prints for a missing configuration"},
        {setup_switch, Way::run, "ReadmeBoard.SetupOpensAtATerminalAndSaysWhyWithout"},
        {crontab_line, Way::run, "ReadmeBoard.TheCrontabLineRunsTheNightAndLeavesTheLog"},
        {service_unit, Way::run, "ReadmeBoard.TheSystemdUnitsVerifyAndTheServiceRunsTheNight"},
        {timer_unit, Way::run, "ReadmeBoard.TheTimerFiresWhenTheCrontabLineDoes"},
        {on_failure_part, Way::run, "ReadmeBoard.AFailedRunMailsItsJournalToTheSysop"},
        {failed_unit, Way::run, "ReadmeBoard.AFailedRunMailsItsJournalToTheSysop"},
        {enable_timer, Way::shape_only,
         "ReadmeBoard.TheSystemdUnitsVerifyAndTheServiceRunsTheNight",
         "it enables a unit on the host; checked: it names the timer the README writes"},
        {journal_of_runs, Way::shape_only,
         "ReadmeBoard.TheSystemdUnitsVerifyAndTheServiceRunsTheNight",
         "it reads the host's journal; checked: it names the service the README writes"},
        {reader_synopsis, Way::run, "ReadmeBoard.TheReaderReadsWhatTheNightPosted",
         "with a host path as the main directory and no conference"},
        {reader_example, Way::run, "ReadmeBoard.TheReaderReadsWhatTheNightPosted"},
        {bootstrap_test, Way::run, "ReadmeScripts.BootstrapNamesThePackagesTheReadmeLists",
         "with dpkg-query and id stood in for, so that it finds nothing installed and, not "
         "being root, installs nothing"},
        {build_packages, Way::not_a_command,
         "ReadmeScripts.BootstrapNamesThePackagesTheReadmeLists", "a list of packages"},
        {test_packages, Way::not_a_command, "ReadmeScripts.BootstrapNamesThePackagesTheReadmeLists",
         "a list of packages"},
        {apt_get_line, Way::not_a_command, "ReadmeScripts.BootstrapNamesThePackagesTheReadmeLists",
         "the line bootstrap.sh prints for a user who is not root"},
        {test_script, Way::shape_only, "ReadmeScripts.TheTestCommandIsWhatTheCiRuns",
         "the test command's script, named as what .ci/run runs"},
        {fuzz_script, Way::shape_only, "ReadmeScripts.TheTestCommandIsWhatTheCiRuns",
         "it makes a clang fuzzing build; checked: test.sh runs it, and the seconds each "
         "script gives a target"},
        {build_test, Way::run, "ReadmeScripts.TheBuildCommandsHandTheirTreeAndOptionsToCmake",
         "with cmake stood in for: a real build has no place inside the suite"},
        {bench_build, Way::run, "ReadmeScripts.TheBuildCommandsHandTheirTreeAndOptionsToCmake",
         "with cmake stood in for: a real build has no place inside the suite"},
        {ctest_label, Way::shape_only, "ReadmeScripts.EachLabelTheReadmeNamesSelectsTests",
         "a label's tests run from inside the suite would run this test again; checked: "
         "every label the README names selects tests, and there are no others"},
        {bench_run, Way::shape_only, "ReadmeScripts.TheBenchmarkCommandsAreWhereTheReadmeSays",
         "it makes a release build and times runs for about a minute; checked: its usage"},
        {bench_program, Way::run, "ReadmeScripts.TheBenchmarkCommandsAreWhereTheReadmeSays",
         "in the suite's own build tree, listing its benchmarks rather than timing them"},
    };
    return entries;
}

// ---- The page ------------------------------------------------------------

const std::vector<Snippet>& page_snippets() {
    // The page is read and taken apart once per process, on the first call, and the later calls
    // share the result.
    static const std::vector<Snippet> snippets =
        readme_snippets(read_file(source_dir / "README.md"));
    return snippets;
}

// True where a snippet equals the text from end to end, whether block or span. Tests also ask it
// about spans that are no commands, such as the unit files' paths and the list of test folders.
bool page_shows(std::string_view text) {
    return std::any_of(page_snippets().begin(), page_snippets().end(),
                       [&](const Snippet& s) { return s.text == text; });
}

// Gives a pointer into the static table, valid until the process ends, or null where no entry has
// exactly this text.
const Entry* entry_for(std::string_view text) {
    for (const Entry& e : table())
        if (e.text == text) return &e;
    return nullptr;
}

// Walks GoogleTest's own registry. The total counts include tests that a filter leaves out of this
// run, so an entry's test is found even when ctest starts a single test. Just the tests linked
// into this program are seen.
std::set<std::string> registered_tests() {
    std::set<std::string> names;
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        const testing::TestSuite& suite = *unit.GetTestSuite(i);
        for (int j = 0; j < suite.total_test_count(); ++j)
            names.insert(std::string(suite.name()) + "." + suite.GetTestInfo(j)->name());
    }
    return names;
}

TEST(ReadmeCommands, EveryCommandOnThePageHasAnEntry) {
    // An empty list would let the loop below pass without having checked anything, for instance
    // when the page could not be read.
    ASSERT_FALSE(page_snippets().empty());
    // The misses are gathered and compared once at the end, so that one run names them all, with
    // file and line in the form README.md:LINE: TEXT.
    std::string missing;
    for (const Snippet& s : page_snippets()) {
        // A block counts as a command whatever it holds, so the unit files and output samples in
        // blocks need entries as well. Inline spans are judged by looks_like_command(), and those
        // it turns down may stand on the page without an entry.
        const bool command =
            s.kind == Snippet::Kind::block || looks_like_command(s.text, source_dir);
        if (command && entry_for(s.text) == nullptr)
            missing += "README.md:" + std::to_string(s.line) + ": " + s.text + "\n";
    }
    EXPECT_EQ(missing, "") << "commands the README shows that no test runs";
}

// The reverse of the test above: it catches entries left behind when the page drops or rewords a
// command, and entries whose test was renamed or removed.
TEST(ReadmeCommands, EveryEntryIsOnThePageAndNamesATest) {
    const std::set<std::string> tests = registered_tests();
    for (const Entry& e : table()) {
        EXPECT_TRUE(page_shows(e.text)) << "no longer in README.md: " << e.text;
        EXPECT_TRUE(tests.count(std::string(e.test))) << e.test << " (for " << e.text << ")";
        // A text that is not run owes the reader a reason. For one that is run, the reason is
        // optional and serves as a remark.
        if (e.way != Way::run) {
            EXPECT_FALSE(e.why.empty()) << e.text;
        }
    }
}

// ---- Taking the snippets out of a page -----------------------------------

TEST(ReadmeSnippets, BlocksAndSpansComeOutWhole) {
    const std::string page =
        "# Title\n"
        "\n"
        "Run `bash go.sh` and `two\n"
        "lines`, ``a ` tick``.\n"
        "    indented, but the paragraph goes on `x y`\n"
        "\n"
        "    first line\n"
        "\n"
        "      after a blank line\n"
        "\n"
        "```sh\n"
        "fenced `not a span`\n"
        "```\n"
        "A lone ` backtick.\n";
    const std::vector<Snippet> got = readme_snippets(page);
    // A span carries the line it opens on, so "two lines" has 3 although it ends on 4, and its
    // line break became a blank. A block carries its first line of content, hence 12 and not the
    // fence's 11. Four blanks of indentation go, which leaves two before "after a blank line". The
    // lone backtick yields nothing.
    const std::vector<std::pair<std::string, int>> expected = {
        {"bash go.sh", 3},
        {"two lines", 3},
        {"a ` tick", 4},
        {"x y", 5},
        {"first line\n\n  after a blank line", 7},
        {"fenced `not a span`", 12},
    };
    // Fatal, because the loop and the checks of kinds below index both lists by position.
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].text, expected[i].first) << i;
        EXPECT_EQ(got[i].line, expected[i].second) << i;
    }
    EXPECT_EQ(got[0].kind, Snippet::Kind::inline_span);
    EXPECT_EQ(got[4].kind, Snippet::Kind::block);
    EXPECT_EQ(got[5].kind, Snippet::Kind::block);
}

TEST(ReadmeSnippets, CommandsAreToldFromNamesPathsAndValues) {
    // The pairs mark the border: a setting with a value counts and the variable's bare name does
    // not, "zelmora -S" counts and "zelmora-readmsgs" alone does not, and bench/run.sh counts
    // while bench/README.md and build/demo are mere paths.
    const std::pair<std::string_view, bool> cases[] = {
        {"bash scripts/test.sh", true},
        {"zelmora -S", true},
        {"/srv/bbs/c/ZELMORA/zelmora --check x", true},
        {"ZELMORA_DRIVES='C=/x' zelmora-readmsgs 'C:\\TRIBBS' 2", true},
        {"ZELMORA_DRIVES='C=/srv/bbs/c'", true},
        {"cd build/test && ctest -L app", true},
        {"build/bench/bench/user_base_bench", true},
        {"bench/run.sh", true},
        {"scripts/fuzz.sh", true},
        {"sh -c true", true},
        {"zelmora-readmsgs", false},
        {"/opt/zelmora", false},
        {"/etc/systemd/system/zelmora.service", false},
        {"C:\\ZELMORA\\", false},
        {"-?", false},
        {"--component program", false},
        {"Days Warning = ten", false},
        {"OnFailure=", false},
        {"ZELMORA_DRIVES", false},
        {"templates/", false},
        {"bench/README.md", false},
        {"build/demo", false},
        {"build/demo-build.log", false},
        {"share/man/man1/zelmora.1", false},
    };
    for (const auto& [text, command] : cases)
        EXPECT_EQ(looks_like_command(text, source_dir), command) << text;
}

// ---- Running them --------------------------------------------------------

// Replaces `from` where it stands as a path of its own: after the start, a
// blank, a line break, a quote or '=', and before the end, '/', a blank, a
// line break, a quote or ';'.
std::string replace_place(std::string text, std::string_view from, const std::string& to) {
    // The '=' lets a path match inside a drive map: in C=/srv/bbs/c the character before the path
    // is the second '=' of the setting. A '/' is left out, so a path that is the tail of a longer
    // one stays as it is.
    auto opens = [](char c) { return c == ' ' || c == '\n' || c == '\'' || c == '"' || c == '='; };
    // The ';' ends a path within a map of two drives, as in C=/srv/bbs/c;D=/srv/bbs/d. A letter
    // does not close, so /srv/bbs/c would not be replaced inside /srv/bbs/cd.
    auto closes = [](char c) {
        return c == '/' || c == ' ' || c == '\n' || c == '\'' || c == '"' || c == ';';
    };
    std::size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        const std::size_t end = at + from.size();
        // The tests for the start and the end of the text come first, so that text[at - 1] and
        // text[end] are read only where such a character exists.
        if ((at == 0 || opens(text[at - 1])) && (end == text.size() || closes(text[end]))) {
            text.replace(at, from.size(), to);
            // The search goes on behind the inserted text. A replacement that contains the sought
            // path is therefore not replaced again, and the loop ends.
            at += to.size();
        } else {
            // No path of its own here, so the search moves past this occurrence.
            at = end;
        }
    }
    return text;
}

// The build trees the README names are the tree these tests come from.
std::string in_this_build(std::string text) {
    // The passes do not disturb one another. If binary_dir ends in /build/test, the first pass
    // writes that path in place of build/release, and the second leaves it alone, because the
    // build/test in it follows a '/', which does not open a path.
    for (const char* tree : {"build/release", "build/test", "build/bench"})
        text = replace_place(text, tree, binary_dir.string());
    return text;
}

// The folder of the cmake named by the build's macro. Put in front of PATH, it makes a plain
// "cmake" or "ctest" in a command resolve there first.
std::string cmake_dir() {
    return fs::path(ZEL_CMAKE_COMMAND).parent_path().string();
}

// Makes a PATH=... setting with dir in front, so that programs there, the tests' stubs among them,
// win over the machine's own of the same name, while the rest of PATH stays within reach. The
// fixed list serves where PATH is unset.
std::string path_with(const std::string& dir) {
    const char* path = std::getenv("PATH");
    return "PATH=" + dir + ":" + (path != nullptr ? path : "/usr/bin:/bin");
}

// Empty lines are kept, while a line break at the very end adds no further line: "a\n\nb\n" gives
// "a", "" and "b". The report test relies on this to see the empty line that ends the list of
// users.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Empty fields are kept, so a position is the same column on each row: "a\t\tb" gives three
// fields, and an empty line gives one empty field.
std::vector<std::string> split_tabs(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        // Without a further tab, tab is npos and the count is far larger than the rest of the
        // line. substr then cuts it down to what is left, which is the last field.
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

// The characters of UTF-8 text, so that a column counts as a terminal does.
std::u32string code_points(std::string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The first byte tells the length of the sequence, and the mask on the next line keeps its
        // value bits. For C3 A9 the length is 2, C3 & 1F gives 3, and (3 << 6) | 29 gives E9, one
        // character from two bytes. The text is taken to be well-formed UTF-8.
        const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = length == 1 ? c : (c & (0xFFu >> (length + 1)));
        // The second condition keeps a sequence cut off at the end of the text from being read
        // past it.
        for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out += cp;
        i += length;
    }
    return out;
}

void make_executable(const fs::path& file, std::string_view script) {
    write_file(file, script);
    fs::permissions(file, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
}

// A sysop's machine in a scratch directory: the board under c/ (the
// README's /srv/bbs/c) as zelmora-makebbs writes it, Zelmora installed into
// its ZELMORA folder by the README's own install line.
class ReadmeBoard : public ::testing::Test {
  protected:
    // A failed ASSERT leaves only the function it stands in, so callers wrap this in
    // ASSERT_NO_FATAL_FAILURE to end the test as well. With today set, the generator is told which
    // day to build for, which tests with fixed dates need.
    void make_board(std::optional<std::string> today = std::nullopt) {
        std::vector<std::string> argv = {ZELMORA_MAKEBBS_BINARY};
        if (today) {
            argv.push_back("--today");
            argv.push_back(*today);
        }
        argv.push_back(c_);
        const ProcessResult made = run_without_terminal(argv);
        ASSERT_EQ(made.exit_code, 0) << made.err;
        // The last line of the block installs under /srv/bbs/c/ZELMORA, which here() turns into
        // home(). It runs after the generator, so the program lands in the board that has just
        // been written.
        const std::string install = lines_of(std::string(install_block)).back();
        const ProcessResult installed = bash(here(install), dir_.root(), {path_with(cmake_dir())});
        ASSERT_EQ(installed.exit_code, 0) << installed.out << installed.err;
    }

    // The README's text with the sysop's places moved here.
    std::string here(std::string_view text) const {
        std::string out(text);
        out = replace_place(out, "/srv/bbs/c", c_);
        out = replace_place(out, "/srv/bbs/d", d_);
        // The tests install to one place, so the page's second location leads to the same folder:
        // /opt/zelmora/share/man becomes share/man under home().
        out = replace_place(out, "/opt/zelmora", home());
        return in_this_build(out);
    }

    // A command line as typed at a shell prompt in `cwd`.
    static ProcessResult bash(const std::string& command, const std::string& cwd,
                              const std::vector<std::string>& environment = {}) {
        // env -C changes into cwd before bash starts, so the command itself stays as the page has
        // it. The environment holds NAME=value settings for the run.
        return run_without_terminal({"/usr/bin/env", "-C", cwd, "/bin/bash", "-c", command},
                                    environment);
    }

    // The unit as systemd starts it: a clean environment with the unit's
    // Environment= settings, in /, no terminal; the program as ExecStart=
    // names it, without a shell.
    static ProcessResult start_unit(const std::vector<UnitSetting>& unit,
                                    const std::vector<std::string>& extra_environment = {}) {
        // env -i drops the test's own environment, so a setting missing from the unit shows up as
        // a failure and is not filled in by the developer's shell.
        std::vector<std::string> argv = {"/usr/bin/env", "-i", "-C", "/", "PATH=/usr/bin:/bin"};
        for (const std::string& e : unit_values(unit, "Service", "Environment"))
            argv.push_back(e);
        // env applies its settings from left to right and a later one wins. That is how the mail
        // test puts its stubs in front with a second PATH.
        argv.insert(argv.end(), extra_environment.begin(), extra_environment.end());
        const std::vector<std::string> exec = unit_values(unit, "Service", "ExecStart");
        // ASSERT cannot be used in a function that returns a value, so each check is an EXPECT
        // followed by a return with an empty result, before an entry that is not there is used.
        EXPECT_EQ(exec.size(), 1u);
        if (exec.size() != 1) return {};
        const auto words = command_words(exec[0]);
        EXPECT_TRUE(words && !words->empty()) << exec[0];
        if (!words || words->empty()) return {};
        // env would look up a bare name on PATH and start it all the same, so the rule that the
        // unit names its program by a full path has to be checked separately.
        EXPECT_TRUE(fs::path((*words)[0]).is_absolute()) << exec[0];
        argv.insert(argv.end(), words->begin(), words->end());
        return run_without_terminal(argv);
    }

    // zelmora.service as the README composes it: its first form with the
    // [Unit] section that adds OnFailure=.
    std::string composed_service() const {
        // Cutting at "[Service]" drops the first form's own [Unit] section, so the result has just
        // the one from on_failure_part. That part names none of the sysop's places and needs no
        // here().
        const std::string service = here(service_unit);
        return std::string(on_failure_part) + "\n\n" + service.substr(service.find("[Service]"));
    }

    std::string home() const { return c_ + "/ZELMORA"; }
    // A setting for an environment list, not for a shell, so the value goes without the quotes the
    // page shows.
    std::string drives() const { return "ZELMORA_DRIVES=C=" + c_; }

    // Has to stay the first member: c_ and d_ are built from it, and members are initialised in
    // the order they are declared. The two are just names at first. make_board() has c_ written,
    // and a test that needs d_ creates it.
    ScratchDir dir_;
    std::string c_ = dir_ / "c";
    std::string d_ = dir_ / "d";
};

TEST_F(ReadmeBoard, TheInstallLinesPutEverythingInOneFolder) {
    ASSERT_NO_FATAL_FAILURE(make_board());
    for (const char* name : {"zelmora", "zelmora-readmsgs", "EXPIRING.MSG", "EXPIRED.RIP",
                             "share/man/man1/zelmora.1", "share/man/man1/zelmora-readmsgs.1"})
        EXPECT_TRUE(fs::is_regular_file(home() + "/" + name)) << name;
    const ProcessResult version = run_without_terminal({home() + "/zelmora", "--version"});
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_EQ(version.out, "Zelmora 10.0.1.2\n");

    // The release lines are not run: the options they set must be options
    // of this tree, and the generator the one it was made with.
    const std::string cache = read_file(binary_dir / "CMakeCache.txt");
    // The two ZEL_ options are checked by name and type with their values left open, because this
    // tree has the tests that the release lines switch off. The generator is compared with its
    // value, and the line break after Ninja keeps a longer generator name from matching.
    for (const char* option : {"ZEL_BUILD_TESTS:BOOL=", "ZEL_BUILD_BENCH:BOOL=",
                               "CMAKE_BUILD_TYPE:", "CMAKE_GENERATOR:INTERNAL=Ninja\n"})
        EXPECT_NE(cache.find(option), std::string::npos) << option;
    // All three lines work on one tree.
    const std::vector<std::string> lines = lines_of(std::string(install_block));
    ASSERT_EQ(lines.size(), 3u);
    // Gives the word that follows an option, or an empty string if the option is missing or comes
    // last, which then fails the comparison. The end is tested before at + 1 is formed.
    auto after = [](const std::string& line, std::string_view word) {
        const std::vector<std::string> words = words_of(line);
        const auto at = std::find(words.begin(), words.end(), word);
        return at == words.end() || at + 1 == words.end() ? std::string() : *(at + 1);
    };
    EXPECT_EQ(after(lines[0], "-B"), "build/release");
    EXPECT_EQ(after(lines[1], "--build"), "build/release");
    EXPECT_EQ(after(lines[2], "--install"), "build/release");
}

TEST_F(ReadmeBoard, ManReadsTheInstalledPage) {
    if (!on_path("man")) GTEST_SKIP() << "no man on this machine (Debian: man-db)";
    ASSERT_NO_FATAL_FAILURE(make_board());
    // The width and the pager are fixed so that the output does not depend on the machine's
    // settings. The section headings are then searched with line breaks around them, which the
    // same words within a sentence do not have.
    const ProcessResult page =
        bash(here(man_command), dir_.root(), {"MANWIDTH=80", "MANPAGER=cat"});
    EXPECT_EQ(page.exit_code, 0) << page.err;
    EXPECT_NE(page.out.find("zelmora - nightly subscription renewal reminder"), std::string::npos)
        << page.out.substr(0, 400);
    for (const char* section :
         {"\nSYNOPSIS\n", "\nCONFIGURATION\n", "\nEXIT STATUS\n", "\nFILES\n"})
        EXPECT_NE(page.out.find(section), std::string::npos) << section;
}

// The board is made for 15 March 2026, so that the README's date is
// tomorrow as it says.
TEST_F(ReadmeBoard, TheReportPipeAlignsTomorrowsRemindersUnderTheHeader) {
    if (!on_path("column")) GTEST_SKIP() << "no column on this machine (Debian: bsdextrautils)";
    ASSERT_NO_FATAL_FAILURE(make_board("2026-03-15"));
    const std::string command = here(report_pipe);
    // Without pipefail the pipe's exit code is that of column alone, and a failing report would go
    // unnoticed.
    const ProcessResult piped = bash("set -o pipefail; " + command, dir_.root());
    ASSERT_EQ(piped.exit_code, 0) << piped.err;
    EXPECT_EQ(piped.err, "");
    // The same report before column aligns it. Names and reasons contain blanks themselves, so the
    // fields can be told apart with certainty only by the tabs.
    const ProcessResult raw = bash(command.substr(0, command.find(" | column")), dir_.root());
    ASSERT_EQ(raw.exit_code, 0) << raw.err;

    const std::vector<std::string> header = {
        "record",    "name",     "security level", "expiry", "days left",
        "last call", "category", "action",         "reason", "bulletin files"};
    const std::vector<std::string> raw_lines = lines_of(raw.out);
    // The heading, 36 users and the empty line that ends them make 38. The loops below index up to
    // row 36 and depend on this.
    ASSERT_GE(raw_lines.size(), 38u);
    EXPECT_EQ(split_tabs(raw_lines[0]), header);

    // Each column starts where its heading does, on every user's line.
    const std::vector<std::string> table = lines_of(piped.out);
    ASSERT_GE(table.size(), 37u) << piped.out;
    const std::u32string heading = code_points(table[0]);
    std::vector<std::size_t> starts;
    // Each heading is searched from the end of the one before, so the positions come out in the
    // order of the columns.
    std::size_t from = 0;
    for (const std::string& name : header) {
        const std::size_t at = heading.find(code_points(name), from);
        ASSERT_NE(at, std::u32string::npos) << table[0];
        // column puts two blanks between its columns. at == 0 is accepted first, as the first
        // heading has nothing before it; the later ones start beyond "record", so at - 2 does not
        // run below zero.
        EXPECT_TRUE(at == 0 || heading.substr(at - 2, 2) == U"  ") << name;
        starts.push_back(at);
        from = at + name.size();
    }
    int users = 0;
    // Row numbers agree between the raw and the aligned output as long as no empty line comes
    // before them, which is why the loop stops at the first one. The report's summary follows
    // after it.
    for (std::size_t row = 1; row < raw_lines.size() && !raw_lines[row].empty(); ++row, ++users) {
        const std::vector<std::string> fields = split_tabs(raw_lines[row]);
        ASSERT_EQ(fields.size(), header.size()) << raw_lines[row];
        // Compared by characters: a name with a two-byte letter would otherwise push the columns
        // after it one place to the right.
        const std::u32string line = code_points(table[row]);
        for (std::size_t k = 0; k < fields.size(); ++k) {
            const std::u32string field = code_points(fields[k]);
            // substr throws for a start beyond the end, and an aligned line may be shorter than
            // the last columns' start when their fields are empty. Clamped to the line's end, such
            // a field compares as empty with empty.
            EXPECT_EQ(line.substr(std::min(starts[k], line.size()), field.size()), field)
                << "column " << k << " of " << table[row];
        }
    }
    EXPECT_EQ(users, 36);

    // Tomorrow's one reminder: Eva Ekberg's window opens on the 16th.
    std::vector<std::string> emailed;
    // Fields 7, 8 and 9 are the action, the reason and the bulletin files, by the order of the
    // headings above.
    for (std::size_t row = 1; row <= 36; ++row) {
        const std::vector<std::string> fields = split_tabs(raw_lines[row]);
        if (fields[7].find("e-mail") != std::string::npos) emailed.push_back(fields[1]);
        if (fields[1] == "Eva Ekberg") {
            EXPECT_EQ(fields[7], "e-mail + logon bulletin");
            EXPECT_EQ(fields[8], "first day of the warning window");
            EXPECT_EQ(fields[9], "33.ANS 33.BBS 33.RIP");
        }
    }
    // Comparing the whole list shows that nobody else gets an e-mail that day. A second name would
    // fail here as well as a missing one.
    EXPECT_EQ(emailed, std::vector<std::string>{"Eva Ekberg"});
    // A line of the summary below the users. In the raw report a single tab stands between the
    // word and the date, and column has turned it into blanks.
    EXPECT_NE(piped.out.find("\ndate               2026-03-16"), std::string::npos) << piped.out;
}

TEST_F(ReadmeBoard, TheCheckSaysARunWouldStart) {
    ASSERT_NO_FATAL_FAILURE(make_board());
    const ProcessResult check = bash(here(check_command), dir_.root());
    EXPECT_EQ(check.exit_code, 0) << check.out << check.err;
    const std::vector<std::string> lines = lines_of(check.out);
    ASSERT_FALSE(lines.empty());
    // The line gives the path as typed, the host path the drive map makes of it, and the size,
    // which is taken from the file itself so that a change to the generated configuration does not
    // break the test.
    EXPECT_EQ(lines.front(), "Configuration file: C:\\ZELMORA\\ZELMORA.INI (" + home() +
                                 "/ZELMORA.INI): a file of " +
                                 std::to_string(fs::file_size(home() + "/ZELMORA.INI")) +
                                 " bytes, read");
    EXPECT_EQ(lines.back(), "Result: a run would start.");
}

// The example is a setting alone: given before the check, both drives are
// in force.
TEST_F(ReadmeBoard, TheDriveMapExampleMapsBothDrives) {
    ASSERT_NO_FATAL_FAILURE(make_board());
    // make_board() does not create the second drive's folder, so the test does before the check is
    // given a map that names it.
    fs::create_directories(d_);
    const ProcessResult check =
        bash(here(two_drives) + " " + home() + "/zelmora --check 'C:\\ZELMORA\\ZELMORA.INI'",
             dir_.root());
    EXPECT_EQ(check.exit_code, 0) << check.out << check.err;
    EXPECT_NE(check.out.find("Drive map: C: is " + c_ + "\nDrive map: D: is " + d_ + "\n"),
              std::string::npos)
        << check.out;
}

// The forms the prose writes with the installed folder on PATH and
// ZELMORA_DRIVES exported, fpath left out: ZELMORA.INI in the current
// directory.
TEST_F(ReadmeBoard, TheShortFormsRunInTheConfigurationsFolder) {
    ASSERT_NO_FATAL_FAILURE(make_board());
    // Nothing in the command says where the board is. The program is found through PATH, the
    // drives through the environment, and the configuration through the working directory passed
    // as home().
    const std::vector<std::string> environment = {drives(), path_with(home())};
    const ProcessResult check = bash("zelmora --check", home(), environment);
    EXPECT_EQ(check.exit_code, 0) << check.out << check.err;
    EXPECT_TRUE(check.out.ends_with("Result: a run would start.\n")) << check.out;

    const ProcessResult report = bash("zelmora --report --date 2026-03-16", home(), environment);
    EXPECT_EQ(report.exit_code, 0) << report.err;
    EXPECT_TRUE(report.out.starts_with("record\tname\t")) << report.out;
    EXPECT_NE(report.out.find("\ndate\t2026-03-16\n"), std::string::npos) << report.out;
    // A real run leaves this log, as the crontab test shows. Its absence tells that neither the
    // check nor the report carried one out.
    EXPECT_FALSE(fs::exists(home() + "/ZELMORA.LOG"));
}

TEST_F(ReadmeBoard, AMissingConfigurationPrintsTheWarningShown) {
    ASSERT_NO_FATAL_FAILURE(make_board());
    fs::remove(home() + "/ZELMORA.INI");
    // The crontab line without its five schedule fields, run as a plain shell command.
    const std::string night = here(crontab_line.substr(crontab_line.find("ZELMORA_DRIVES")));
    const ProcessResult run = bash(night, dir_.root());
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, std::string(headless_warning) + "\n");
    // With no terminal there is nobody to answer the question, and the program must not create the
    // file by itself.
    EXPECT_FALSE(fs::exists(home() + "/ZELMORA.INI"));
}

TEST_F(ReadmeBoard, TheSynopsesAreThoseOfTheUsageTexts) {
    ASSERT_NO_FATAL_FAILURE(make_board());
    const ProcessResult usage = run_without_terminal({home() + "/zelmora", "-?"});
    // The usage text goes to standard output, yet the exit code is 1 and not 0.
    EXPECT_EQ(usage.exit_code, 1);
    EXPECT_NE(usage.out.find("Usage: ZELMORA [fpath] [switches]\n"), std::string::npos)
        << usage.out;
    // The usage text writes the program's name as DOS did.
    std::string line = usage.out.substr(usage.out.find("Usage: ") + 7);
    // What follows "Usage: ", seven characters, up to the end of that line is the synopsis alone.
    line = line.substr(0, line.find('\n'));
    std::transform(line.begin(), line.end(), line.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    EXPECT_EQ(line, synopsis);
}

// As cron starts it: /bin/sh in the user's home with cron's few variables,
// no terminal. Anything it prints cron would mail, and a run with nothing to
// report prints nothing.
TEST_F(ReadmeBoard, TheCrontabLineRunsTheNightAndLeavesTheLog) {
    ASSERT_NO_FATAL_FAILURE(make_board());
    const std::string line = here(crontab_line);
    const std::vector<std::string> fields = words_of(line);
    ASSERT_GT(fields.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(fields.begin(), fields.begin() + 5),
              (std::vector<std::string>{"5", "0", "*", "*", "*"}));  // five past midnight
    // The command is cut from the line itself, not put together from the words, so its quotes and
    // blanks stay as written. After the five rounds at is 9, the blank behind the last '*', and
    // the search for the next character that is no blank skips both blanks and finds the command
    // at 11.
    std::size_t at = 0;
    for (int field = 0; field < 5; ++field) {
        at = line.find_first_not_of(' ', at);
        at = line.find(' ', at);
    }
    const std::string command = line.substr(line.find_first_not_of(' ', at));

    // A fresh, empty home. The last check of this test finds it still empty, so the run wrote
    // nothing into the directory it was started in.
    const std::string cron_home = dir_ / "home";
    fs::create_directories(cron_home);
    const ProcessResult run = run_without_terminal(
        {"/usr/bin/env", "-i", "-C", cron_home, "HOME=" + cron_home, "LOGNAME=bbs",
         "PATH=/usr/bin:/bin", "SHELL=/bin/sh", "/bin/sh", "-c", command});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");

    const bbsgen::Ymd today = bbsgen::local_today();
    char date[16];
    std::snprintf(date, sizeof date, "%02d/%02d/%04d", today.month, today.day, today.year);
    const std::string log = read_file(home() + "/ZELMORA.LOG");
    EXPECT_TRUE(log.starts_with("Zelmora v10.0.1.2 - transaction log created " + std::string(date) +
                                " at "))
        << log.substr(0, 200);
    EXPECT_NE(log.find("\r\nTotal Records: 36\r\n"), std::string::npos) << log.substr(0, 600);
    // The same buffer again with the date in the journal's order, year first. Both forms take ten
    // characters and the closing zero.
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", today.year, today.month, today.day);
    EXPECT_NE(read_file(home() + "/ZELMORA.JNL").find("\nrun " + std::string(date) + " "),
              std::string::npos);
    EXPECT_TRUE(fs::is_empty(cron_home));
}

TEST_F(ReadmeBoard, TheReaderReadsWhatTheNightPosted) {
    ASSERT_NO_FATAL_FAILURE(make_board());
    // The messages do not exist until a night has run, so this comes first, with the crontab's
    // command doing the posting.
    const ProcessResult night =
        bash(here(crontab_line.substr(crontab_line.find("ZELMORA_DRIVES"))), dir_.root());
    ASSERT_EQ(night.exit_code, 0) << night.err;

    const ProcessResult posted = bash(here(reader_example), dir_.root());
    EXPECT_EQ(posted.exit_code, 0) << posted.out << posted.err;
    // The reader marks with '!' a message whose fields do not agree with its own reading, so one
    // such mark anywhere fails the test.
    EXPECT_EQ(posted.out.find('!'), std::string::npos) << posted.out;
    EXPECT_NE(posted.out.find("Message 1 (record 1)\n"), std::string::npos) << posted.out;
    EXPECT_NE(posted.out.find("  Subject:    Subscription Expiry\n"), std::string::npos);

    // The synopsis with a host path and no conference: the conferences.
    const ProcessResult listed =
        run_without_terminal({home() + "/zelmora-readmsgs", c_ + "/TRIBBS"});
    EXPECT_EQ(listed.exit_code, 0) << listed.err;
    EXPECT_NE(listed.out.find("/TRIBBS/MWORK/MCONF.DAT: 3 conferences\n"), std::string::npos)
        << listed.out;
    EXPECT_NE(listed.out.find("   2  Subscribers "), std::string::npos) << listed.out;
}

// A folder of unit files for one test. systemd takes a unit's name from its file name, so put() is
// given the names the page tells the sysop to use, '@' included.
class UnitDirectory {
  public:
    explicit UnitDirectory(const fs::path& dir) : dir_(dir) { fs::create_directories(dir); }
    fs::path put(const std::string& name, const std::string& text) const {
        // Snippets come off the page without their last line break, which a text file should have.
        write_file(dir_ / name, text + "\n");
        return dir_ / name;
    }
    const fs::path& path() const { return dir_; }

  private:
    fs::path dir_;
};

// systemd-analyze verify, when the host has it: exit 0 and not a word of
// complaint (an unknown key is only a warning to it).
void expect_units_verify(const UnitDirectory& units, const std::vector<fs::path>& files) {
    // On a machine without the tool the check shrinks to each file being readable as a unit, so
    // the test still runs there instead of being skipped.
    if (!on_path("systemd-analyze")) {
        for (const fs::path& f : files)
            EXPECT_TRUE(parse_unit(read_file(f))) << f;
        return;
    }
    // The empty last element, after the colon, makes systemd add its usual folders. Without it the
    // units from elsewhere that these files refer to, such as timers.target, would not be found.
    std::vector<std::string> argv = {"/usr/bin/env",
                                     "SYSTEMD_UNIT_PATH=" + units.path().string() + ":",
                                     "systemd-analyze", "verify"};
    for (const fs::path& f : files)
        argv.push_back(f.string());
    const ProcessResult verified = run_without_terminal(argv);
    EXPECT_EQ(verified.exit_code, 0) << verified.out << verified.err;
    EXPECT_EQ(verified.out + verified.err, "");
}

TEST_F(ReadmeBoard, TheSystemdUnitsVerifyAndTheServiceRunsTheNight) {
    ASSERT_NO_FATAL_FAILURE(make_board());
    // The unit texts do not say where they go, so the page has to name each file's full path as
    // well.
    for (const char* file :
         {"/etc/systemd/system/zelmora.service", "/etc/systemd/system/zelmora.timer",
          "/etc/systemd/system/zelmora-failed@.service"})
        EXPECT_TRUE(page_shows(file)) << file;
    const UnitDirectory units(dir_ / "units");
    const fs::path service = units.put("zelmora.service", here(service_unit));
    const fs::path timer = units.put("zelmora.timer", here(timer_unit));
    // Both are on disk before the check, because a timer without a Unit= setting starts the
    // service of its own name and that one has to be found.
    expect_units_verify(units, {service, timer});

    const auto parsed = parse_unit(read_file(service));
    ASSERT_TRUE(parsed);
    // Every exit code but 0 is a failure to systemd unless the unit says
    // otherwise, as the README promises.
    EXPECT_TRUE(unit_values(*parsed, "Service", "SuccessExitStatus").empty());
    // The unit is read back from the written file, so what starts is the text with the places
    // already moved.
    const ProcessResult run = start_unit(*parsed);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out + run.err, "");
    EXPECT_TRUE(
        read_file(home() + "/ZELMORA.LOG").starts_with("Zelmora v10.0.1.2 - transaction log"));

    // systemctl and journalctl name these units.
    EXPECT_EQ(words_of(enable_timer).back(), "zelmora.timer");
    EXPECT_TRUE(fs::exists(units.path() / words_of(enable_timer).back()));
    // journalctl is given the name without its ending and takes it for a service, so .service is
    // added here to find the file.
    EXPECT_TRUE(fs::exists(units.path() / (words_of(journal_of_runs).back() + ".service")));
}

TEST_F(ReadmeBoard, TheTimerFiresWhenTheCrontabLineDoes) {
    const auto timer = parse_unit(timer_unit);
    ASSERT_TRUE(timer);
    const std::vector<std::string> calendar = unit_values(*timer, "Timer", "OnCalendar");
    ASSERT_EQ(calendar.size(), 1u);
    // The crontab's minute and hour, five past midnight.
    const std::vector<std::string> cron = words_of(crontab_line);
    ASSERT_GT(cron.size(), 2u);
    char at[32];
    // cron writes the minute first and OnCalendar= the hour, so the two fields change places: "5"
    // and "0" become 00:05.
    std::snprintf(at, sizeof at, "*-*-* %02d:%02d", std::stoi(cron[1]), std::stoi(cron[0]));
    EXPECT_EQ(calendar[0], at);
    // The comparison before would pass if page and crontab line both moved to another hour. This
    // one pins the time itself.
    EXPECT_EQ(calendar[0], "*-*-* 00:05");
    if (on_path("systemd-analyze")) {
        const ProcessResult normal =
            run_without_terminal({"/usr/bin/env", "systemd-analyze", "calendar", calendar[0]});
        EXPECT_EQ(normal.exit_code, 0) << normal.err;
        EXPECT_NE(normal.out.find("Normalized form: *-*-* 00:05:00\n"), std::string::npos)
            << normal.out;
    }
}

// A run that fails (no configuration: exit 1), then the unit OnFailure=
// names, with journalctl and mail stood in for: mail gets the journal's
// lines of the failed unit, to the sysop, with the unit in the subject.
TEST_F(ReadmeBoard, AFailedRunMailsItsJournalToTheSysop) {
    ASSERT_NO_FATAL_FAILURE(make_board());
    const UnitDirectory units(dir_ / "units");
    const fs::path service = units.put("zelmora.service", composed_service());
    const fs::path failed = units.put("zelmora-failed@.service", std::string(failed_unit));
    expect_units_verify(units, {service, failed});

    const auto parsed = parse_unit(read_file(service));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(unit_values(*parsed, "Unit", "Description"),
              unit_values(*parse_unit(service_unit), "Unit", "Description"));
    // Taking the configuration away is the way to make a run fail here: without a terminal the
    // program warns and ends with 1.
    fs::remove(home() + "/ZELMORA.INI");
    const ProcessResult run = start_unit(*parsed);
    ASSERT_EQ(run.exit_code, 1);
    // The warning names the host path because the unit's ExecStart= passes one. The crontab's run,
    // given C:\ZELMORA\ZELMORA.INI, prints that form instead.
    ASSERT_EQ(run.err, "Zelmora - Warning: Missing " + home() + "/ZELMORA.INI - Create new?\n");

    const std::vector<std::string> on_failure = unit_values(*parsed, "Unit", "OnFailure");
    ASSERT_EQ(on_failure.size(), 1u);
    // %n becomes the full name of the failing unit. That unit is no instance of a template, hence
    // the empty second argument.
    const auto handler = expand_specifiers(on_failure[0], "", "zelmora.service");
    ASSERT_TRUE(handler);
    EXPECT_EQ(*handler, "zelmora-failed@zelmora.service.service");
    const std::size_t at = handler->find('@');
    // The instance lies between '@' and the final ".service", whose length is the 8. The name has
    // 38 characters with '@' at 14, so 38 - 14 - 1 - 8 leaves 15, the length of "zelmora.service".
    const std::string instance = handler->substr(at + 1, handler->size() - at - 1 - 8);
    // systemd loads an instance from its template, whose name is the same with nothing between '@'
    // and the ending.
    EXPECT_TRUE(fs::exists(units.path() / (handler->substr(0, at + 1) + ".service")));

    const fs::path stubs = dir_ / "stubs";
    write_file(dir_ / "journal", run.err);
    make_executable(stubs / "journalctl",
                    "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$STUB_DIR/journalctl.args\"\n"
                    "cat \"$STUB_DIR/journal\"\n");
    make_executable(stubs / "mail",
                    "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$STUB_DIR/mail.args\"\n"
                    "cat > \"$STUB_DIR/mail.body\"\n");
    const auto handler_unit = parse_unit(read_file(failed));
    ASSERT_TRUE(handler_unit);
    const std::vector<std::string> exec = unit_values(*handler_unit, "Service", "ExecStart");
    ASSERT_EQ(exec.size(), 1u);
    const auto expanded = expand_specifiers(exec[0], instance, *handler);
    ASSERT_TRUE(expanded);
    std::vector<UnitSetting> started = *handler_unit;
    // start_unit() takes ExecStart= as it stands and expands nothing, so a copy of the unit gets
    // the line with its specifiers already filled in.
    for (UnitSetting& s : started)
        if (s.key == "ExecStart") s.value = *expanded;
    const ProcessResult mailed = start_unit(
        started, {"PATH=" + stubs.string() + ":/usr/bin:/bin", "STUB_DIR=" + dir_.root()});
    EXPECT_EQ(mailed.exit_code, 0) << mailed.err;
    EXPECT_EQ(read_file(dir_ / "journalctl.args"), "-u\nzelmora.service\n-n\n50\n--no-pager\n");
    // The subject stands on a single line, so its quotes survived both systemd's splitting into
    // words and the shell.
    EXPECT_EQ(read_file(dir_ / "mail.args"), "-s\nzelmora.service failed\nsysop\n");
    EXPECT_EQ(read_file(dir_ / "mail.body"), run.err);
}

TEST_F(ReadmeBoard, SetupOpensAtATerminalAndSaysWhyWithout) {
    ASSERT_NO_FATAL_FAILURE(make_board());
    // Kept to show at the end that leaving setup without saving changed nothing in the file.
    const std::string ini = read_file(home() + "/ZELMORA.INI");
    const std::vector<std::string> environment = {drives(), path_with(home())};
    const ProcessResult headless = run_without_terminal(
        {"/usr/bin/env", "-C", home(), "/bin/sh", "-c", std::string(setup_switch)}, environment);
    // Setup without a terminal is a refusal with exit code 0, so a script can tell it just by the
    // message on the error output.
    EXPECT_EQ(headless.exit_code, 0);
    EXPECT_EQ(headless.out, "");
    EXPECT_EQ(headless.err, "Zelmora - Setup: The setup program needs a terminal\n");

    SessionOptions options;
    options.environment = environment;
    options.working_directory = home();
    TerminalSession s({"/bin/sh", "-c", std::string(setup_switch)}, options);
    ASSERT_TRUE(s.wait_for_text("Zelmora v10.0.1.2 - Setup Program")) << s.screen_text();
    // Each key is sent after the screen it answers has appeared. A "y" sent before the question
    // stands there could be taken for something else.
    s.type(xterm::alt('c'));
    ASSERT_TRUE(s.wait_for_text("Abandon changes and exit")) << s.screen_text();
    s.type("y");
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_EQ(read_file(home() + "/ZELMORA.INI"), ini);
}

// ---- The developer's scripts ---------------------------------------------

ProcessResult in_source(const std::string& command,
                        const std::vector<std::string>& environment = {}) {
    return run_without_terminal(
        {"/usr/bin/env", "-C", source_dir.string(), "/bin/bash", "-c", command}, environment);
}

TEST(ReadmeScripts, BootstrapNamesThePackagesTheReadmeLists) {
    ASSERT_TRUE(page_shows(build_packages));
    ASSERT_TRUE(page_shows(test_packages));
    ScratchDir dir;
    const fs::path stubs = dir.path() / "stubs";
    // Nothing is installed, and this user is not root.
    make_executable(stubs / "dpkg-query", "#!/bin/sh\nexit 1\n");
    make_executable(stubs / "id", "#!/bin/sh\necho 1000\n");
    // Leaves a file behind if it is called at all, and the last check of the test looks for that
    // file.
    make_executable(stubs / "apt-get", "#!/bin/sh\ntouch \"$STUB_DIR/apt-get.ran\"\nexit 1\n");
    const std::vector<std::string> environment = {path_with(stubs.string()),
                                                  "STUB_DIR=" + dir.root()};

    // The expected message lists the build packages first, then those for testing, as the script
    // prints them.
    const std::string all = std::string(build_packages) + " " + std::string(test_packages);
    const ProcessResult test = in_source(std::string(bootstrap_test), environment);
    EXPECT_EQ(test.exit_code, 1);
    EXPECT_EQ(test.err, "Zelmora needs these Debian packages: " + all +
                            "\nInstall them with:\n  sudo " + std::string(apt_get_line) + " " +
                            all + "\n");
    // The demo's own bootstrap: the build packages alone.
    const ProcessResult build = in_source("bash scripts/bootstrap.sh build", environment);
    EXPECT_EQ(build.exit_code, 1);
    EXPECT_NE(build.err.find("  sudo apt-get install " + std::string(build_packages) + "\n"),
              std::string::npos)
        << build.err;
    EXPECT_FALSE(dir.exists("apt-get.ran"));
}

TEST(ReadmeScripts, TheBuildCommandsHandTheirTreeAndOptionsToCmake) {
    ScratchDir dir;
    const fs::path stubs = dir.path() / "stubs";
    // Adds one line for each call, because the script calls cmake twice, to configure and to
    // build.
    make_executable(stubs / "cmake", "#!/bin/sh\necho \"$*\" >> \"$STUB_DIR/cmake.calls\"\n");
    // ZEL_BUILD_JOBS settles the number after -j, so the expected calls do not depend on the
    // machine.
    const std::vector<std::string> environment = {path_with(stubs.string()),
                                                  "STUB_DIR=" + dir.root(), "ZEL_BUILD_JOBS=3"};
    const std::string source = source_dir.string();
    const std::pair<std::string_view, std::string> cases[] = {
        {build_test, "-S " + source + " -B build/test -G Ninja\n--build build/test -j 3\n"},
        {bench_build, "-S " + source +
                          " -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release\n"
                          "--build build/bench -j 3\n"},
    };
    for (const auto& [command, calls] : cases) {
        fs::remove(dir.path() / "cmake.calls");
        const ProcessResult built = in_source(std::string(command), environment);
        EXPECT_EQ(built.exit_code, 0) << command << ": " << built.err;
        EXPECT_EQ(dir.get("cmake.calls"), calls) << command;
    }
}

TEST(ReadmeScripts, TheTestCommandIsWhatTheCiRuns) {
    EXPECT_NE(read_file(source_dir / ".ci" / "run")
                  .find("\nexec " + std::string(test_command) + " </dev/null\n"),
              std::string::npos);
    // bash -n reads a script and reports syntax errors without executing it, which is as far as
    // the suite can go with the script that starts the suite.
    const ProcessResult parsed = in_source("bash -n scripts/test.sh && bash -n scripts/fuzz.sh");
    EXPECT_EQ(parsed.exit_code, 0) << parsed.err;
    // Three seconds a fuzzing target from test.sh, twenty from the CI and
    // from fuzz.sh alone.
    const std::string test_sh = read_file(source_dir / "scripts" / "test.sh");
    // The :-3 applies when the variable is unset or empty, so a caller's own value wins. Exported,
    // it reaches fuzz.sh, whose default of 20 then does not apply.
    EXPECT_NE(test_sh.find("export ZEL_FUZZ_SECONDS=${ZEL_FUZZ_SECONDS:-3}\n"), std::string::npos);
    EXPECT_NE(test_sh.find(" bash " + std::string(fuzz_script) + "\n"), std::string::npos);
    EXPECT_NE(read_file(source_dir / "scripts" / "fuzz.sh").find("${ZEL_FUZZ_SECONDS:-20}"),
              std::string::npos);
    EXPECT_NE(read_file(source_dir / ".ci" / "run").find("ZEL_FUZZ_SECONDS:-20}"),
              std::string::npos);
}

// Its switch is read before anything is built.
TEST(ReadmeScripts, TheDemoTakesOnlyTheSetupSwitch) {
    // A near miss of the real switch. If the script ignored what it does not know, it would start
    // a release build here instead of ending with 2.
    const ProcessResult wrong = in_source(std::string(demo) + " --set-up");
    EXPECT_EQ(wrong.exit_code, 2);
    EXPECT_EQ(wrong.err, "Usage: bash scripts/demo.sh [--setup]\n");
    EXPECT_EQ(in_source("bash -n scripts/demo.sh").exit_code, 0);
}

TEST(ReadmeScripts, TheBenchmarkCommandsAreWhereTheReadmeSays) {
    const ProcessResult usage = in_source(std::string(bench_run) + " --help");
    EXPECT_EQ(usage.exit_code, 0) << usage.err;
    EXPECT_NE(usage.out.find("Usage: bench/run.sh [--runs N]"), std::string::npos) << usage.out;

    // The check comes after the one of the script's usage, so that part is tested in trees without
    // benchmarks too.
    if (read_file(binary_dir / "CMakeCache.txt").find("ZEL_BUILD_BENCH:BOOL=ON") ==
        std::string::npos)
        GTEST_SKIP() << "this tree builds no benchmarks";
    // build/bench/ is a build tree: the program is bench/user_base_bench in it.
    const std::string program =
        binary_dir.string() + "/" +
        std::string(bench_program.substr(std::string_view("build/bench/").size()));
    // Listing proves that the program starts and has benchmarks registered, without the time that
    // measuring takes.
    const ProcessResult listed = run_without_terminal({program, "--benchmark_list_tests=true"});
    EXPECT_EQ(listed.exit_code, 0) << program << ": " << listed.err;
    EXPECT_FALSE(listed.out.empty());
}

TEST(ReadmeScripts, EachLabelTheReadmeNamesSelectsTests) {
    constexpr std::string_view folders = "platform bbs config ui run setup app tools support";
    ASSERT_TRUE(page_shows(folders));
    ASSERT_TRUE(page_shows("reliability"));
    std::vector<std::string> expected = words_of(folders);
    expected.push_back("reliability");
    // Both lists are sorted before they are compared, so the order of the words on the page and of
    // ctest's output does not matter.
    std::sort(expected.begin(), expected.end());

    const std::string ctest = cmake_dir() + "/ctest";
    const ProcessResult labels =
        run_without_terminal({"/usr/bin/env", "-C", binary_dir.string(), ctest, "--print-labels"});
    ASSERT_EQ(labels.exit_code, 0) << labels.err;
    std::vector<std::string> found;
    // ctest prints other lines before the heading, so names are collected only once "All Labels:"
    // has been seen.
    bool listing = false;
    for (const std::string& line : lines_of(labels.out)) {
        if (line.starts_with("All Labels:")) {
            listing = true;
        } else if (listing && !line.empty()) {
            // ctest indents the labels, and the blanks would keep them from equalling the page's
            // words.
            found.push_back(line.substr(line.find_first_not_of(' ')));
        }
    }
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected) << labels.out;
    // The README's command for each label, listing the tests it would run.
    for (const std::string& label : expected) {
        std::string command = in_this_build(std::string(ctest_label));
        // -L takes a regular expression, so ^ and $ keep a label from also selecting longer ones
        // that contain it, and the single quotes keep the shell off the $. The 7 is the length of
        // "<label>", and -N makes ctest list the tests without running them.
        command.replace(command.find("<label>"), 7, "'^" + label + "$' -N");
        const ProcessResult listed =
            run_without_terminal({"/bin/bash", "-c", command}, {path_with(cmake_dir())});
        EXPECT_EQ(listed.exit_code, 0) << command << listed.err;
        EXPECT_EQ(listed.out.find("Total Tests: 0\n"), std::string::npos) << label << listed.out;
        // The check before also passes on output that has no total at all, so the line with the
        // total has to be there too.
        EXPECT_NE(listed.out.find("Total Tests: "), std::string::npos) << label << listed.out;
    }
}

}  // namespace
}  // namespace zelmora::test
