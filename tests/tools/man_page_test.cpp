// The manual page formats without a warning, in whichever of the two man-page
// checkers this machine has (the test bootstrap installs groff).

#include <gtest/gtest.h>

#include <string>

#include "tests/support/shell_command.h"

namespace {

using Output = zelmora::test::ShellResult;

Output run(const std::string& command) {
    return zelmora::test::run_shell(command + " 2>&1");
}

bool have(const char* tool) {
    return run(std::string("command -v ") + tool + " >/dev/null").status == 0;
}

// The page as the build makes it from man/zelmora.1 and installs it.
const std::string page = std::string(ZEL_BINARY_DIR) + "/man/zelmora.1";

TEST(ManPage, GroffFindsNothingToWarnAbout) {
    if (!have("groff")) GTEST_SKIP() << "groff is not installed";
    // -ww alone lets an undefined macro pass; -wall reports it.
    for (const char* warnings : {"-ww", "-wall"}) {
        const Output out = run(std::string("groff ") + warnings + " -man -z " + page);
        EXPECT_EQ(out.status, 0) << warnings;
        EXPECT_EQ(out.text, "") << warnings;
    }
}

// Its style notes too (a source line over 80 bytes): the page stays lint
// clean at every level.
TEST(ManPage, MandocLintFindsNothingToWarnAbout) {
    if (!have("mandoc")) GTEST_SKIP() << "mandoc is not installed";
    const Output out = run("mandoc -T lint " + page);
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(out.text, "");
}

// The page names every switch of the usage text and both exit codes.
TEST(ManPage, CoversEverySwitchAndExitCode) {
    if (!have("groff")) GTEST_SKIP() << "groff is not installed";
    const Output out = run("groff -man -Tutf8 -P-cbou " + page);
    ASSERT_EQ(out.status, 0);
    for (const char* word :
         {"-?", "--help", "--version", "-S", "-1", "-F", "-Cconf", "-#conf", "-Llang", "-M",
          "ZELMORA_DRIVES", "EXIT STATUS", "ZELMORA.HLP", "systemd", "crontab"})
        EXPECT_NE(out.text.find(word), std::string::npos) << word;
}

// The footer names the version that --version prints.
TEST(ManPage, FooterShowsTheProgramVersion) {
    if (!have("groff")) GTEST_SKIP() << "groff is not installed";
    const Output out = run("groff -man -Tutf8 -P-cbou " + page);
    ASSERT_EQ(out.status, 0);
    EXPECT_NE(out.text.find("Zelmora 10.0.1.2"), std::string::npos) << out.text;
    EXPECT_EQ(out.text.find("ZEL_VERSION"), std::string::npos);
}

}  // namespace
