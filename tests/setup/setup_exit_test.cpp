// Leaving the setup program: OK saves the configuration file as the INI
// rules give it for the edits made, Cancel saves nothing, and a No (or no
// answer) to either question goes back to the field that had the focus.

#include <gtest/gtest.h>

#include <string>

#include "tests/setup/setup_session.h"

namespace zelmora::setup_test {
namespace {

namespace xterm = test::xterm;

using SetupExitAtTheTerminal = SetupSession;

const std::string ctrl_y = "\x19";
// Number fields do not take Ctrl-Y; two Backspaces empty a two-digit field.

// Longer than the fields that show them.
const std::string long_board_name =
    "The Night Owl Bulletin Board System of the Northern Valley and the Hills Beyond, Node One";
const std::string long_template =
    "C:\\ZELMORA\\" + std::string(120, 'A') + "\\" + std::string(140, 'B') + ".RIP";

std::string ini_with_long_values() {
    return "; Zelmora configuration\r\n"
           "Sysop = Olga Owl\r\n"
           "System = " +
           long_board_name +
           "\r\n"
           "Pay Level = 30+\r\n"
           "Automated Message Conference = 2 ; the renewals conference\r\n"
           "\r\n"
           "[Zelmora]\r\n"
           "Days Warning = 15\r\n"
           "Language = 0\r\n"
           "Logon Ansi = C:\\ZELMORA\\EXPIRING.ANS\r\n"
           "Expired Ansi = C:\\ZELMORA\\EXPIRED.ANS\r\n"
           "Expired Rip = " +
           long_template +
           "\r\n"
           "Message = C:\\ZELMORA\\EXPIRING.MSG\r\n"
           "Attachment = C:\\ZELMORA\\RENEW.TXT\r\n"
           "Colour = blue\r\n";
}

bool question_shown(const TerminalSession& s, const char* title) {
    return s.screen_text().find(title) != std::string::npos &&
           s.screen_text().find("Are you sure?") != std::string::npos;
}

TEST_F(SetupExitAtTheTerminal, OkThenYesSavesTheEditsByTheIniRules) {
    ASSERT_GT(long_board_name.size(), 80u);
    ASSERT_GT(long_template.size(), 255u);
    write_board(board(), ini_with_long_values());
    TerminalSession& s = start();

    // "only" for the pay level; 20 days; the default @-code logon template;
    // no attachment. The long name and template are left alone.
    ASSERT_TRUE(type_until(" ", [&] { return text_at(s, 28, 7, 4) == "only"; }));
    ASSERT_TRUE(edit_days_warning_to_20()) << s.screen_text();
    ASSERT_TRUE(type_until(keys_tab(3) + xterm::function_key(2),
                           [&] { return text_in(s, 23, 10, "D:\\EXPIRING.BBS", 0x1E); }));
    // The attachment is no template: empty and focused, it shows no "None".
    ASSERT_TRUE(type_until(keys_tab(7) + ctrl_y, [&] {
        return s.cursor_row() == 17 && s.cursor_column() == 22 &&
               text_at(s, 23, 18, 2) == "\u00B7\u00B7";
    })) << s.screen_text();

    ASSERT_TRUE(type_until(xterm::alt('o'), [&] {
        return question_shown(s, "Save changes and exit");
    })) << s.screen_text();
    EXPECT_EQ(answer_and_exit("y"), 0);

    EXPECT_EQ(ini_bytes(),
              "; Zelmora configuration\r\n"
              "Sysop = Olga Owl \r\n"
              "System = " +
                  long_board_name +
                  " \r\n"
                  "Pay Level = 30 \r\n"
                  "Automated Message Conference = 2 ; the renewals conference\r\n"
                  "Node Main = C:\\TRIBBS\\\r\n"
                  "\r\n"
                  "[Zelmora]\r\n"
                  "Days Warning = 20 \r\n"
                  // Untouched numbers are left as they were.
                  "Language = 0\r\n"
                  "Logon Ansi = C:\\ZELMORA\\EXPIRING.ANS \r\n"
                  "Expired Ansi = C:\\ZELMORA\\EXPIRED.ANS \r\n"
                  "Expired Rip = " +
                  long_template +
                  " \r\n"
                  "Message = C:\\ZELMORA\\EXPIRING.MSG \r\n"
                  "Colour = blue\r\n"
                  "Logon Bbs = D:\\EXPIRING.BBS\r\n");
}

// The names are lines of the configuration file too: one longer than a
// DOS path can be typed whole, and is saved whole.
TEST_F(SetupExitAtTheTerminal, ANameLongerThanEightyCharactersIsSavedWhole) {
    write_board(board(), standard_ini());
    TerminalSession& s = start();
    const std::string name = long_board_name + " and the Lakes Behind Them";
    ASSERT_GT(name.size(), 100u);
    ASSERT_TRUE(type_until(xterm::alt('s'), [&] {
        return text_in(s, 28, 12, "Night Owl BBS", 0x1E);
    })) << s.screen_text();
    ASSERT_TRUE(type_until(ctrl_y + name, [&] {
        return text_at(s, 48, 12, 20) == name.substr(name.size() - 20);
    })) << s.screen_text();
    ASSERT_TRUE(type_until(xterm::esc, [&] { return button_focused(2); }));
    ASSERT_TRUE(
        type_until(xterm::alt('o'), [&] { return question_shown(s, "Save changes and exit"); }));
    EXPECT_EQ(answer_and_exit("y"), 0);
    EXPECT_NE(ini_bytes().find("System = " + name + " \r\n"), std::string::npos) << ini_bytes();
}

TEST_F(SetupExitAtTheTerminal, CancelThenYesSavesNothing) {
    write_board(board(), standard_ini());
    const std::string before = ini_bytes();
    TerminalSession& s = start();
    ASSERT_TRUE(edit_days_warning_to_20()) << s.screen_text();
    ASSERT_TRUE(type_until(" ", [&] { return field_focused(1); })) << s.screen_text();
    ASSERT_TRUE(type_until(xterm::alt('c'), [&] {
        return question_shown(s, "Abandon changes and exit");
    })) << s.screen_text();
    EXPECT_EQ(answer_and_exit("y"), 0);
    EXPECT_EQ(ini_bytes(), before);
}

// A configuration file that cannot be written is reported, and the sysop
// stays on the screen with his edits, to try again.
TEST_F(SetupExitAtTheTerminal, ASaveThatFailsIsReportedAndTheEditsStay) {
    write_board(board(), standard_ini());
    TerminalSession& s = start();
    ASSERT_TRUE(edit_days_warning_to_20());
    // Something that is no file now stands where the file was.
    fs::remove(bbs_.ini_file);
    fs::create_directory(bbs_.ini_file);

    ASSERT_TRUE(
        type_until(xterm::alt('o'), [&] { return question_shown(s, "Save changes and exit"); }));
    s.type("y");
    ASSERT_TRUE(s.wait_for_text("Unable to save: C:\\ZELMORA\\ZELMORA.INI")) << s.screen_text();
    EXPECT_TRUE(s.wait_for_text("Zelmora - Error"));
    ASSERT_TRUE(type_until(" ", [&] { return field_focused(1); })) << s.screen_text();
    settle();
    EXPECT_EQ(s.screen_text().find("Unable to save"), std::string::npos);
    EXPECT_TRUE(text_in(s, 54, 7, "20", 0x1E));
    EXPECT_FALSE(s.wait_exit(100ms).has_value());

    fs::remove(bbs_.ini_file);
    ASSERT_TRUE(
        type_until(xterm::alt('o'), [&] { return question_shown(s, "Save changes and exit"); }));
    EXPECT_EQ(answer_and_exit("y"), 0);
    EXPECT_NE(ini_bytes().find("Days Warning = 20 \r\n"), std::string::npos) << ini_bytes();
}

// Esc asks whether to abandon the changes; No, and a question left
// unanswered for its ten seconds, go back to the field that had the focus.
TEST_F(SetupExitAtTheTerminal, EscThenNoOrNoAnswerReturnsToTheField) {
    write_board(board(), standard_ini());
    const std::string before = ini_bytes();
    TerminalSession& s = start();
    ASSERT_TRUE(type_until(keys_tab(3), [&] { return field_focused(3); }));

    ASSERT_TRUE(type_until(xterm::esc, [&] {
        return question_shown(s, "Abandon changes and exit");
    })) << s.screen_text();
    EXPECT_TRUE(button_focused(4));
    ASSERT_TRUE(type_until("n", [&] { return field_focused(3); })) << s.screen_text();
    settle();
    EXPECT_FALSE(question_shown(s, "Abandon changes and exit"));
    EXPECT_FALSE(button_focused(4));
    EXPECT_TRUE(s.wait_for_text("HINT: Hit <ALT+V> to view"));

    const auto asked = std::chrono::steady_clock::now();
    ASSERT_TRUE(
        type_until(xterm::esc, [&] { return question_shown(s, "Abandon changes and exit"); }));
    ASSERT_TRUE(s.wait_until([&] { return field_focused(3); }, 15s)) << s.screen_text();
    const auto waited = std::chrono::steady_clock::now() - asked;
    EXPECT_GE(waited, 8s);
    EXPECT_LE(waited, 12s);
    settle();
    EXPECT_FALSE(question_shown(s, "Abandon changes and exit"));

    // Still running, and nothing written so far.
    EXPECT_FALSE(s.wait_exit(100ms).has_value());
    EXPECT_EQ(ini_bytes(), before);
    ASSERT_TRUE(
        type_until(xterm::esc, [&] { return question_shown(s, "Abandon changes and exit"); }));
    EXPECT_EQ(answer_and_exit("y"), 0);
}

}  // namespace
}  // namespace zelmora::setup_test
