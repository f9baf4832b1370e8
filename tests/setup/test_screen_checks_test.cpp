// The test screen's checks of files, directories and numbers, on a scratch
// drive C:.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "setup/test_screen_checks.h"
#include "tests/config/settings_fixture.h"

namespace zelmora {
namespace {

using test::write_file;

}  // namespace

void PrintTo(CheckResult r, std::ostream* out) {
    *out << (r == CheckResult::pass ? "Pass" : r == CheckResult::fail ? "Fail" : "N/A");
}

namespace {

class TestScreenChecks : public testing::SettingsTest {
  protected:
    void SetUp() override {
        SettingsTest::SetUp();
        write_file(host("c/TRIBBS/EXPIRING.ANS"), "Renew!\r\n");
        std::filesystem::create_directories(host("c/TRIBBS/DISPLAY"));
    }
};

TEST_F(TestScreenChecks, FilesAndDirectories) {
    struct Case {
        const char* text;
        CheckResult file;
        CheckResult directory;
    };
    const Case cases[] = {
        {"", CheckResult::not_applicable, CheckResult::fail},
        {"C:\\TRIBBS\\EXPIRING.ANS", CheckResult::pass, CheckResult::fail},
        {"c:\\tribbs\\expiring.ans", CheckResult::pass, CheckResult::fail},
        {"C:\\TRIBBS\\GONE.ANS", CheckResult::fail, CheckResult::fail},
        {"C:\\TRIBBS\\DISPLAY", CheckResult::fail, CheckResult::pass},
        // One closing separator is dropped before the test.
        {"C:\\TRIBBS\\DISPLAY\\", CheckResult::fail, CheckResult::pass},
        {"C:\\", CheckResult::fail, CheckResult::pass},
        {"Q:\\TRIBBS", CheckResult::fail, CheckResult::fail},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(check_file(c.text), c.file) << c.text;
        EXPECT_EQ(check_directory(c.text), c.directory) << c.text;
    }
    // A host path is taken as written.
    EXPECT_EQ(check_directory(host("c/TRIBBS/DISPLAY/").string()), CheckResult::pass);
    EXPECT_EQ(check_file(host("c/TRIBBS/EXPIRING.ANS").string()), CheckResult::pass);
}

TEST_F(TestScreenChecks, ConferencesFromOneToTheBoardsCount) {
    const int conferences = 3;
    struct Case {
        const char* text;
        CheckResult result;
    };
    const Case cases[] = {
        {"1", CheckResult::pass}, {"3", CheckResult::pass}, {"03", CheckResult::pass},
        {"0", CheckResult::fail}, {"4", CheckResult::fail}, {"-1", CheckResult::fail},
        {"-", CheckResult::fail}, {"", CheckResult::fail},  {"2x", CheckResult::pass},
    };
    for (const Case& c : cases)
        EXPECT_EQ(check_conference(c.text, conferences), c.result) << "'" << c.text << "'";
}

TEST_F(TestScreenChecks, ResultsInTheirColours) {
    EXPECT_EQ(check_result_markup(CheckResult::pass), "@$A@Pass@$$@");
    EXPECT_EQ(check_result_markup(CheckResult::fail), "@$C@Fail@$$@");
    EXPECT_EQ(check_result_markup(CheckResult::not_applicable), "@$E@N@$F@/@$E@A@$$@");
}

}  // namespace
}  // namespace zelmora
