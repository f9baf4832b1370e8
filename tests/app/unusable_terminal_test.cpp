// A terminal the program cannot drive: it runs headless, and every message
// still reaches the sysop, on standard error.

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>

#include "tests/support/terminal_session.h"

namespace zelmora::test {
namespace {

struct Unusable {
    const char* name;
    const char* term;  // "": TERM unset
};

void PrintTo(const Unusable& u, std::ostream* os) {
    *os << u.name;
}

class UnusableTerminal : public testing::TestWithParam<Unusable> {};

TEST_P(UnusableTerminal, RunsHeadlessAndWritesTheBoxLineToStandardError) {
    SessionOptions options;
    options.term = GetParam().term;
    const auto start = std::chrono::steady_clock::now();
    TerminalSession session({ZELMORA_BINARY, "-Q"}, options);
    // Headless, the command-line error box takes its default at once rather
    // than after its 10 seconds.
    EXPECT_EQ(session.wait_exit(5s), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    const std::string& out = session.output();
    EXPECT_NE(out.find("Command-line Error: Invalid parameter - Q\r\n"), std::string::npos) << out;
    // Nothing drawn: not one control sequence reached the terminal.
    EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(Terms, UnusableTerminal,
                         testing::Values(Unusable{"Unset", ""},
                                         Unusable{"UnknownToTerminfo", "zelmora-no-such-term"},
                                         Unusable{"CannotAddressTheCursor", "dumb"}),
                         [](const testing::TestParamInfo<Unusable>& test) {
                             return std::string(test.param.name);
                         });

}  // namespace
}  // namespace zelmora::test
