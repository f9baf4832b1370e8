// --help and --version, as a Linux user types them, on the real binary.

#include <gtest/gtest.h>

#include <string>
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

TEST(HostOptions, HelpPrintsTheUsageTextAndExitsZero) {
    const auto help = run_zelmora({"--help", "--version"});
    const auto usage = run_zelmora({"-?"});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_EQ(usage.exit_code, 1);  // the DOS switch keeps its own exit code
    EXPECT_EQ(help.out, usage.out);
    EXPECT_EQ(help.out.substr(0, 71),
              "\n * Zelmora/TriBBS v10.0.1.2  Automated subscription renewal reminder.\n");
    EXPECT_EQ(help.err, "");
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
