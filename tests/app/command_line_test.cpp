// The command line as a sysop meets it: the real binary, started from a batch
// file (no terminal) with its output compared byte for byte, and in a
// terminal read back through a terminal emulator.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"
#include "tests/support/terminal_session.h"

namespace zelmora {
namespace {

// zelmora with `args`, headless, in `directory`.
test::ProcessResult run_zelmora(const std::vector<std::string>& args,
                                const test::ScratchDir& directory) {
    std::vector<std::string> argv = {"/usr/bin/env", "-C", directory.root(), ZELMORA_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return test::run_without_terminal(argv);
}

const std::string usage =
    "\n * Zelmora/TriBBS v10.0.1.2  Automated subscription renewal reminder.\n"
    "   Native Linux edition.\n"
    "---------------------------------------------------------------------------\n"
    "Usage: ZELMORA [fpath] [switches]\n"
    "\n"
    "[fpath]    Use configuration file specified by \"[fpath]\".  If filename\n"
    "           is omitted from \"[fpath]\", Zelmora will look for \n"
    "           \"ZELMORA.INI\" in path specified by \"[fpath]\".\n"
    "\n"
    "[switches]\n"
    "\n"
    "\t-?         This help.\n"
    "\t-S         Run setup.\n"
    "\t-1         Initial run - this is only used the first time Zelmora\n"
    "\t           is run.  It will post reminders to all expiring users\n"
    "\t           regardless of when they last logged on.\n"
    "\t-F         Fake run - Do everything except physically write files.\n"
    "\t-#<conf#>  Conference number in which to post e-mail notices in (over-\n"
    "\t           rides .INI conference setting).\n"
    "\t-L<lang#>  Language number (in LANGUAGE.MNU) which the logon bulletins\n"
    "\t           use (overrides .INI language setting).\n"
    "\t-M         Disable multitasker awareness.\n";

TEST(CommandLine, UsageTextByteForByte) {
    const std::vector<std::vector<std::string>> asks = {
        {"-?"}, {"?"}, {"/?"}, {"MY.INI", "?"}, {"-F", "-?", "-S"}};
    for (const auto& args : asks) {
        test::ScratchDir dir;  // to show that nothing is written into it
        ASSERT_FALSE(dir.path().empty());
        const auto result = run_zelmora(args, dir);
        EXPECT_EQ(result.exit_code, 1) << args.front();
        EXPECT_EQ(result.out, usage) << args.front();
        EXPECT_EQ(result.err, "") << args.front();
        EXPECT_TRUE(dir.empty()) << args.front();
    }
}

TEST(CommandLine, ErrorsAreOneLineOnStandardErrorAndExitOne) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"-Q"}, "Command-line Error: Invalid parameter - Q\n"},
        {{"-S-F"}, "Command-line Error: Syntax Error - -F\n"},
        {{"-L"}, "Command-line Error: Missing data for switch - L\n"},
        {{"MY.INI", "-F", "-L"}, "Command-line Error: Missing data for switch - L\n"},
        {{"-#"}, "Command-line Error: Missing data for switch - #\n"},
        {{"-?", "-Q"},
         "Command-line Error: Invalid parameter - Q\n"},  // the error wins over the help
    };
    for (const Case& c : cases) {
        test::ScratchDir dir;  // to show that nothing is written into it
        ASSERT_FALSE(dir.path().empty());
        const auto result = run_zelmora(c.args, dir);
        EXPECT_EQ(result.exit_code, 1) << c.args.front();
        EXPECT_EQ(result.err, c.message) << c.args.front();
        EXPECT_EQ(result.out, "") << c.args.front();
        EXPECT_TRUE(dir.empty()) << c.args.front();
    }
}

// A directory as fpath names ZELMORA.INI in it, in each way a sysop writes
// one: a host path or a DOS path, with or without the closing separator.
TEST(CommandLine, ADirectoryAsFpathMeansTheConfigurationFileInIt) {
    struct Case {
        std::string fpath;
        std::string asked;  // the file the "Create new?" question names
    };
    test::ScratchDir dir;
    std::filesystem::create_directory(dir.path() / "CFG");
    const std::string root = dir.root();
    const Case cases[] = {
        {root + "/CFG", root + "/CFG/ZELMORA.INI"}, {root + "/CFG/", root + "/CFG/ZELMORA.INI"},
        {"C:\\CFG", "C:\\CFG\\ZELMORA.INI"},        {"C:\\CFG\\", "C:\\CFG\\ZELMORA.INI"},
        {"C:\\cfg", "C:\\CFG\\ZELMORA.INI"},  // named as DOS names it
    };
    for (const Case& c : cases) {
        const auto result = test::run_without_terminal(
            {"/usr/bin/env", "ZELMORA_DRIVES=C=" + root, ZELMORA_BINARY, c.fpath});
        EXPECT_EQ(result.exit_code, 1) << c.fpath;
        EXPECT_EQ(result.err, "Zelmora - Warning: Missing " + c.asked + " - Create new?\n")
            << c.fpath;
        EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "CFG")) << c.fpath;
    }

    // With the file there it is the one read: no question about it.
    std::ofstream(dir.path() / "CFG" / "ZELMORA.INI") << "[Global]\r\n";
    const auto found = test::run_without_terminal(
        {"/usr/bin/env", "ZELMORA_DRIVES=C=" + root, ZELMORA_BINARY, "C:\\CFG"});
    EXPECT_EQ(found.err.find("Missing"), std::string::npos) << found.err;
}

// In a terminal the text arrives as the sysop reads it: line by line from the
// top, tabs at every eighth column.
TEST(CommandLine, UsageTextOnATerminal) {
    test::TerminalSession session({ZELMORA_BINARY, "-?"});
    ASSERT_EQ(session.wait_exit(), 1);

    std::vector<std::string> expected;
    std::istringstream lines(usage);
    for (std::string line; std::getline(lines, line);) {
        std::string shown;
        for (char c : line) {
            if (c == '\t')
                shown.append(8 - shown.size() % 8, ' ');
            else
                shown += c;
        }
        shown.erase(shown.find_last_not_of(' ') + 1);  // a screen row has no end
        expected.push_back(shown);
    }
    ASSERT_LE(expected.size(), 25u);
    for (std::size_t row = 0; row < expected.size(); ++row) {
        std::string text = session.row_text(static_cast<int>(row));
        text.erase(text.find_last_not_of(' ') + 1);
        EXPECT_EQ(text, expected[row]) << "row " << row;
    }
}

}  // namespace
}  // namespace zelmora
