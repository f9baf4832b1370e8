// --help and --version, as a Linux user types them, on the real binary.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/terminal_session.h"

namespace zelmora {
namespace {

test::ProcessResult run_zelmora(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"/usr/bin/env", "-C", "/", ZELMORA_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return test::run_without_terminal(argv);
}

TEST(HostOptions, VersionLineAndExitZeroWhateverElseIsGiven) {
    const std::vector<std::vector<std::string>> asks = {
        {"--version"}, {"--version", "-S"}, {"-Q", "--version"}, {"MY.INI", "--version", "--help"}};
    for (const auto& args : asks) {
        const auto result = run_zelmora(args);
        EXPECT_EQ(result.exit_code, 0) << args.front();
        EXPECT_EQ(result.out, "Zelmora 10.0.1.2\n") << args.front();
        EXPECT_EQ(result.err, "") << args.front();
    }
}

// --help is the usage text -? prints, then what a Linux user looks for:
// the long options, the drive map's variable and the exit codes.
TEST(HostOptions, HelpPrintsTheUsageTextThenTheHostsOwnAndExitsZero) {
    const auto help = run_zelmora({"--help", "--version"});
    const auto usage = run_zelmora({"-?"});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_EQ(usage.exit_code, 1);  // the DOS switch keeps its own exit code
    EXPECT_EQ(usage.out.substr(0, 71),
              "\n * Zelmora/TriBBS v10.0.1.2  Automated subscription renewal reminder.\n");
    EXPECT_EQ(help.out,
              usage.out +
                  "\n"
                  "On this host:\n"
                  "\n"
                  "\t--help           This text.\n"
                  "\t--version        The version line.\n"
                  "\t--check [fpath]  Check the configuration and the board; writes nothing.\n"
                  "\t--report [fpath] [--date YYYY-MM-DD]  Who a run on that date reminds.\n"
                  "\t--force          Run regardless of the run journal and a suspect clock.\n"
                  "\tZELMORA_DRIVES   Drive map: C=/srv/bbs/c;D=/srv/bbs/d (unset: C: is /).\n"
                  "\n"
                  "Exit codes:\n"
                  "\n"
                  "\t0   Done; also after -S, --help, --version and a --check that passed.\n"
                  "\t1   Fatal error; also after -?, a command-line error, a failed --check.\n"
                  "\t2   Incomplete: the run completed, but something was not written.\n"
                  "\t3   Refused: the clock is earlier than the day of the last run.\n"
                  "\t75  Busy: another run on this board is in progress.\n");
    EXPECT_EQ(help.err, "");
}

// Beside --check only what a run takes may stand; the setup program and the
// usage text are refused as a command-line error is.
TEST(HostOptions, CheckRefusesWhatARunWouldNotTake) {
    const std::pair<std::vector<std::string>, std::string> asks[] = {
        {{"--check", "-S"},
         "Command-line Error: --check takes a configuration path and -C, -L, -1, "
         "-F or -M\n"},
        {{"-?", "--check"},
         "Command-line Error: --check takes a configuration path and -C, -L, -1, "
         "-F or -M\n"},
        {{"--check", "-Q"}, "Command-line Error: Invalid parameter - Q\n"},
    };
    for (const auto& [args, err] : asks) {
        SCOPED_TRACE(args.back());
        const auto result = run_zelmora(args);
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_EQ(result.err, err);
        EXPECT_EQ(result.out, "");
    }
}

// A single dash, or a long option we do not know, is still the switch
// parser's business and its error.
TEST(HostOptions, OtherDoubleDashesStayCommandLineErrors) {
    const auto result = run_zelmora({"--helpme"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, "Command-line Error: Invalid parameter - -helpme\n");
    EXPECT_EQ(result.out, "");
}

}  // namespace
}  // namespace zelmora
