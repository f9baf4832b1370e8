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
        EXPECT_EQ(check_file(c.text).result, c.file) << c.text;
        EXPECT_EQ(check_directory(c.text).result, c.directory) << c.text;
    }
    // A host path is taken as written.
    EXPECT_EQ(check_directory(host("c/TRIBBS/DISPLAY/").string()).result, CheckResult::pass);
    EXPECT_EQ(check_file(host("c/TRIBBS/EXPIRING.ANS").string()).result, CheckResult::pass);
}

// Each reason names the path as written, the host path it stands for and
// what is there, so that a sysop sees which of the two is wrong.
TEST_F(TestScreenChecks, ReasonsNameTheHostPathAndWhatIsThere) {
    const std::string tribbs = host("c/TRIBBS").string();
    struct Case {
        const char* text;
        std::string file;
        std::string directory;
    };
    const Case cases[] = {
        {"", "the field is empty, so there is nothing to test",
         "the field is empty: a directory is needed"},
        {"c:\\tribbs\\expiring.ans",
         "c:\\tribbs\\expiring.ans (" + tribbs + "/EXPIRING.ANS): a file of 8 bytes",
         "c:\\tribbs\\expiring.ans (" + tribbs +
             "/EXPIRING.ANS) is a file of 8 bytes, not a directory"},
        {"C:\\TRIBBS\\GONE.ANS",
         "C:\\TRIBBS\\GONE.ANS (" + tribbs + "/GONE.ANS) is missing (No such file or directory)",
         "C:\\TRIBBS\\GONE.ANS (" + tribbs + "/GONE.ANS) is missing (No such file or directory)"},
        {"C:\\TRIBBS\\DISPLAY\\",
         "C:\\TRIBBS\\DISPLAY\\ (" + tribbs + "/DISPLAY) is a directory, not a file",
         "C:\\TRIBBS\\DISPLAY (" + tribbs + "/DISPLAY): a directory"},
        {"Q:\\TRIBBS", "Q:\\TRIBBS is on drive Q:, which the drive map does not have",
         "Q:\\TRIBBS is on drive Q:, which the drive map does not have"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(check_file(c.text).reason, c.file) << c.text;
        EXPECT_EQ(check_directory(c.text).reason, c.directory) << c.text;
    }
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
        EXPECT_EQ(check_conference(c.text, conferences).result, c.result) << "'" << c.text << "'";

    EXPECT_EQ(check_conference("3", conferences).reason,
              "conference 3; the board has conferences 1 to 3");
    EXPECT_EQ(check_conference("-1", conferences).reason,
              "conference -1 does not exist: the board has conferences 1 to 3");
    EXPECT_EQ(check_conference("2", 1).reason,
              "conference 2 does not exist: the board has conference 1 only");
}

TEST_F(TestScreenChecks, ResultsInTheirColours) {
    EXPECT_EQ(check_result_markup(CheckResult::pass), "@$A@Pass@$$@");
    EXPECT_EQ(check_result_markup(CheckResult::fail), "@$C@Fail@$$@");
    EXPECT_EQ(check_result_markup(CheckResult::not_applicable), "@$E@N@$F@/@$E@A@$$@");
}

}  // namespace
}  // namespace zelmora
