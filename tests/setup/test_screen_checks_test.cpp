// The test screen's checks of files, directories and numbers, on a scratch
// drive C:.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "config/settings.h"
#include "setup/test_screen_checks.h"
#include "tests/config/settings_fixture.h"

namespace zelmora {
namespace {

using test::write_file;

}  // namespace

// Stands outside the unnamed namespace on purpose: googletest finds PrintTo by argument-dependent
// lookup in the namespace of CheckResult, and without it a failed comparison would not show the
// results as words. A value that is neither pass nor fail prints as N/A.
void PrintTo(CheckResult r, std::ostream* out) {
    *out << (r == CheckResult::pass ? "Pass" : r == CheckResult::fail ? "Fail" : "N/A");
}

namespace {

// Gives each test one file and one empty directory below TRIBBS, so that a path can be right for
// one check and wrong for the other.
class TestScreenChecks : public testing::SettingsTest {
  protected:
    void SetUp() override {
        // This override replaces the base set-up, so it has to be called by hand, and before
        // host() is used below.
        SettingsTest::SetUp();
        // Six letters and the CR LF make 8 bytes, the size that the expected reasons quote; other
        // text here would change them.
        write_file(host("c/TRIBBS/EXPIRING.ANS"), "Renew!\r\n");
        std::filesystem::create_directories(host("c/TRIBBS/DISPLAY"));
    }
};

// Both checks run on each text, and no path passes both. Only the empty field parts them
// otherwise: no file is needed, so that check does not apply, but a directory is, so that one
// fails.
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
        // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the streamed
        // text tells which row it was.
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
    // The host side of the expected reasons. It is followed by the names as they stand on the
    // disk, so a path typed in lower case is quoted in lower case but shown with EXPIRING.ANS in
    // its host path.
    const std::string tribbs = host("c/TRIBBS").string();
    struct Case {
        const char* text;
        std::string file;
        std::string directory;
    };
    // For the path with a closing separator the two reasons differ: the file check quotes it as
    // typed, the directory check quotes it without the separator, and both give the host path
    // without one.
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
    // With 3 conferences the edges are 1 and 3 inside, 0 and 4 outside. A leading zero does not
    // matter, so 03 is 3, and what follows the digits is ignored, so 2x passes as 2. A text with
    // no digits fails.
    const Case cases[] = {
        {"1", CheckResult::pass}, {"3", CheckResult::pass}, {"03", CheckResult::pass},
        {"0", CheckResult::fail}, {"4", CheckResult::fail}, {"-1", CheckResult::fail},
        {"-", CheckResult::fail}, {"", CheckResult::fail},  {"2x", CheckResult::pass},
    };
    // The quotes keep the empty text visible in a failure message.
    for (const Case& c : cases)
        EXPECT_EQ(check_conference(c.text, conferences).result, c.result) << "'" << c.text << "'";

    EXPECT_EQ(check_conference("3", conferences).reason,
              "conference 3; the board has conferences 1 to 3");
    EXPECT_EQ(check_conference("-1", conferences).reason,
              "conference -1 does not exist: the board has conferences 1 to 3");
    // A board with a single conference gets its own wording in place of a range from 1 to 1.
    EXPECT_EQ(check_conference("2", 1).reason,
              "conference 2 does not exist: the board has conference 1 only");
}

// The language and data file checks name the board's files they read.
TEST_F(TestScreenChecks, LanguagesAndDataFilesNameTheBoardsFiles) {
    bbsgen::BbsDescription d = board();
    d.ini = bbsgen::IniSpec{};
    const bbsgen::GeneratedBbs g = make_bbs(d);
    const std::string main = g.main_dir.string();
    const std::filesystem::path menu = g.main_dir / "NWORK" / "LANGUAGE.MNU";
    // Two lines make languages 1 and 2. Language 0 needs no line, so 2 is Deutsch and 3 is the
    // first number out of range.
    write_file(menu, "English\r\nDeutsch\r\n");
    // One Settings object serves the whole test while files are deleted under it, so the later
    // expectations hold only if the checks look at the disk on each call.
    Settings settings(program_in("ZELMORA"), "");
    const std::string menu_shown = "C:\\TRIBBS\\NWORK\\LANGUAGE.MNU (" + menu.string() + ")";

    struct Case {
        const char* text;
        CheckResult result;
        std::string reason;
    };
    const Case with_menu[] = {
        {"0", CheckResult::pass, "language 0, the board's default language"},
        {"2", CheckResult::pass, "language 2, \"Deutsch\", from " + menu_shown},
        {"3", CheckResult::fail,
         "language 3 does not exist: " + menu_shown +
             " offers languages 0 to 2 (0 is the default language)"},
    };
    for (const Case& c : with_menu) {
        // The outcome is kept so that result and reason come from the same call.
        const CheckOutcome o = check_language(settings, c.text);
        EXPECT_EQ(o.result, c.result) << c.text;
        EXPECT_EQ(o.reason, c.reason);
    }
    std::filesystem::remove(menu);
    const std::string missing = menu_shown + " is missing (No such file or directory)";
    // Without the menu the highest number accepted drops from 2 to 1, and 1 means the same as 0.
    const Case without_menu[] = {
        {"1", CheckResult::pass,
         "language 1 is the board's default language, since " + missing + "; it is taken as 0"},
        {"3", CheckResult::fail,
         "language 3 does not exist: " + missing +
             ", so the board has only 0 and 1, both its default language"},
    };
    for (const Case& c : without_menu) {
        const CheckOutcome o = check_language(settings, c.text);
        EXPECT_EQ(o.result, c.result) << c.text;
        EXPECT_EQ(o.reason, c.reason);
    }

    // The three data file cases depend on their order: everything present, then MCONF.DAT gone,
    // then SYSDAT2.DAT gone as well.
    const CheckOutcome found = check_data_files(settings, "C:\\TRIBBS\\");
    EXPECT_EQ(found.result, CheckResult::pass);
    EXPECT_EQ(found.reason, "SYSDAT2.DAT at C:\\TRIBBS\\SYSDAT2.DAT (" + main +
                                "/SYSDAT2.DAT); its main path C:\\TRIBBS\\ (" + main +
                                ") holds SYSDAT1.DAT and MWORK\\MCONF.DAT");
    // SYSDAT2.DAT must still be there at this point, because the reason expected next says which
    // main path it names.
    std::filesystem::remove(g.main_dir / "MWORK" / "MCONF.DAT");
    const CheckOutcome lacking = check_data_files(settings, "C:\\TRIBBS\\");
    EXPECT_EQ(lacking.result, CheckResult::fail);
    EXPECT_EQ(lacking.reason,
              "the main path C:\\TRIBBS\\ that C:\\TRIBBS\\SYSDAT2.DAT (" + main +
                  "/SYSDAT2.DAT) names lacks a data file: C:\\TRIBBS\\MWORK\\MCONF.DAT (" + main +
                  "/MWORK/MCONF.DAT) is missing (No such file or directory)");
    std::filesystem::remove(g.main_dir / "SYSDAT2.DAT");
    // MCONF.DAT is missing too by now, yet the reason speaks of SYSDAT2.DAT alone, since the main
    // path is learnt from it. The path is given without a closing separator, and the reason shows
    // one put in before the file name. The case also relies on no SYSDAT2.DAT lying in the current
    // directory or on the PATH.
    const CheckOutcome no_node = check_data_files(settings, "C:\\TRIBBS\\NWORK");
    EXPECT_EQ(no_node.result, CheckResult::fail);
    EXPECT_EQ(
        no_node.reason,
        "no SYSDAT2.DAT in the Node 1 Main Path, the program's directory, the current "
        "directory or the PATH, nor at C:\\TRIBBS\\SYSDAT2.DAT: C:\\TRIBBS\\NWORK\\SYSDAT2.DAT (" +
            main + "/NWORK/SYSDAT2.DAT) is missing (No such file or directory)");
}

TEST_F(TestScreenChecks, ResultsInTheirColours) {
    EXPECT_EQ(check_result_markup(CheckResult::pass), "@$A@Pass@$$@");
    EXPECT_EQ(check_result_markup(CheckResult::fail), "@$C@Fail@$$@");
    // The letters and the slash have different colour codes, and a single closing code follows the
    // last letter, not one after each piece.
    EXPECT_EQ(check_result_markup(CheckResult::not_applicable), "@$E@N@$F@/@$E@A@$$@");
}

}  // namespace
}  // namespace zelmora
