// The manual page formats without a warning, in whichever of the two man-page
// checkers this machine has (the test bootstrap installs groff).

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "run/template_expander.h"

#include "tests/support/shell_command.h"

namespace {

using Output = zelmora::test::ShellResult;

Output run(const std::string& command) {
    return zelmora::test::run_shell(command + " 2>&1");
}

bool have(const char* tool) {
    return run(std::string("command -v ") + tool + " >/dev/null").status == 0;
}

// The pages as the build makes them from man/ and installs them.
const std::string page = std::string(ZEL_BINARY_DIR) + "/man/zelmora.1";

const std::string pages[] = {page, std::string(ZEL_BINARY_DIR) + "/man/zelmora-readmsgs.1"};

TEST(ManPage, GroffFindsNothingToWarnAbout) {
    if (!have("groff")) GTEST_SKIP() << "groff is not installed";
    // -ww alone lets an undefined macro pass; -wall reports it.
    for (const std::string& each : pages) {
        for (const char* warnings : {"-ww", "-wall"}) {
            const Output out = run(std::string("groff ") + warnings + " -man -z " + each);
            EXPECT_EQ(out.status, 0) << each << " " << warnings;
            EXPECT_EQ(out.text, "") << each << " " << warnings;
        }
    }
}

// Its style notes too (a source line over 80 bytes): the pages stay lint
// clean at every level.
TEST(ManPage, MandocLintFindsNothingToWarnAbout) {
    if (!have("mandoc")) GTEST_SKIP() << "mandoc is not installed";
    for (const std::string& each : pages) {
        const Output out = run("mandoc -T lint " + each);
        EXPECT_EQ(out.status, 0) << each;
        EXPECT_EQ(out.text, "") << each;
    }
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

// Each page's footer names the version that --version prints.
TEST(ManPage, FooterShowsTheProgramVersion) {
    if (!have("groff")) GTEST_SKIP() << "groff is not installed";
    for (const std::string& p : pages) {
        const Output out = run("groff -man -Tutf8 -P-cbou " + p);
        ASSERT_EQ(out.status, 0) << p;
        EXPECT_NE(out.text.find("Zelmora 10.0.1.2"), std::string::npos) << out.text;
        EXPECT_EQ(out.text.find("ZEL_VERSION"), std::string::npos) << p;
    }
}

// The template codes the page documents are exactly the ones the expander
// knows: a code added to the program without a word in the page fails here,
// and so does a page that promises a code the program does not have.
TEST(ManPage, DocumentsEveryTemplateCodeAndNoOther) {
    if (!have("groff")) GTEST_SKIP() << "groff is not installed";
    const Output out = run("groff -man -Tutf8 -P-cbou " + page);
    ASSERT_EQ(out.status, 0);
    const std::size_t start = out.text.find("TEMPLATE CODES");
    const std::size_t end = out.text.find("\nEXIT STATUS");
    ASSERT_NE(start, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    const std::string section = out.text.substr(start, end - start);

    std::set<std::string> known;
    for (std::string_view name : zelmora::template_code_names())
        known.emplace(name);
    for (const std::string& name : known) {
        const std::string written = "@" + name + (name == "COL" ? ":" : "@");
        EXPECT_NE(section.find(written), std::string::npos) << written;
    }
    // Each entry of the list starts a line with its code, indented by seven.
    std::set<std::string> listed;
    std::size_t at = 0;
    while ((at = section.find("\n       @", at)) != std::string::npos) {
        at += 9;
        const std::size_t stop = section.find_first_of("@:", at);
        listed.insert(section.substr(at, stop - at));
    }
    EXPECT_EQ(listed, known);
}

}  // namespace
