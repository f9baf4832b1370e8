// Keys, files and values a careless sysop may give the setup program: none
// of them may throw away what he has entered, or change a value he did not
// touch.

#include <gtest/gtest.h>

#include <string>

#include "tests/setup/setup_session.h"

namespace zelmora::setup_test {
namespace {

namespace xterm = test::xterm;

using SetupKeepsWork = SetupSession;

const std::string erase_two = std::string(xterm::backspace) + std::string(xterm::backspace);

bool question_shown(const TerminalSession& s) {
    return s.screen_text().find("Are you sure?") != std::string::npos;
}

// Terminals send Alt plus Enter, Tab, Space, Backspace or a control key as
// Esc and the key in one write. None of them is Esc: no question opens, the
// program goes on, and the edit is still there to be saved.
TEST_F(SetupKeepsWork, EscPairsInOneWriteAreAltKeysThatDoNothing) {
    write_board(board(), standard_ini());
    const std::string before = ini_bytes();
    TerminalSession& s = start();
    ASSERT_TRUE(type_until(std::string(xterm::tab) + erase_two + "20", [&] {
        return text_in(s, 54, 7, "20", 0x1E);
    })) << s.screen_text();

    for (const char* pair : {"\x1b\r", "\x1b\t", "\x1b ", "\x1b\x7f", "\x1b\x01"}) {
        // A Tab after the pair shows the pair has been read: the focus moves
        // on only when no question holds it, and comes back with Shift-Tab.
        ASSERT_TRUE(type_until(std::string(pair) + std::string(xterm::tab),
                               [&] { return field_focused(2); }))
            << testing::PrintToString(std::string(pair)) << "\n"
            << s.screen_text();
        EXPECT_FALSE(question_shown(s)) << s.screen_text();
        EXPECT_TRUE(text_in(s, 54, 7, "20", 0x1F)) << s.screen_text();
        ASSERT_TRUE(type_until(xterm::shift_tab, [&] { return field_focused(1); }));
    }
    EXPECT_FALSE(s.wait_exit(0ms).has_value());
    EXPECT_EQ(ini_bytes(), before);

    ASSERT_TRUE(type_until(xterm::alt('o'), [&] { return question_shown(s); }));
    EXPECT_EQ(answer_and_exit("y"), 0);
    EXPECT_NE(ini_bytes().find("Days Warning = 20 \r\n"), std::string::npos) << ini_bytes();
}

std::string ini_with(const std::string& global_lines, const std::string& product_lines) {
    return "; Zelmora configuration\r\n"
           "Sysop = Olga Owl\r\n"
           "System = Night Owl BBS\r\n" +
           global_lines +
           "\r\n"
           "[Zelmora]\r\n"
           "Language = 0\r\n"
           "Expired Ansi = C:\\ZELMORA\\EXPIRED.ANS\r\n" +
           product_lines + "Message = C:\\ZELMORA\\EXPIRING.MSG\r\n";
}

// A template path longer than any field shows is held whole: End reaches
// its end, and Backspace there takes its last character and nothing else.
TEST_F(SetupKeepsWork, ALongValueIsEditedAtItsEndAndSavedWhole) {
    const std::string path =
        "C:\\ZELMORA\\" + std::string(150, 'A') + "\\" + std::string(149, 'B') + ".ANS";
    ASSERT_EQ(path.size(), 315u);
    write_board(board(), ini_with("Pay Level = 30+\r\n",
                                  "Days Warning = 15\r\nLogon Ansi = " + path + "\r\n"));
    TerminalSession& s = start();
    // Logon (Ansi) is the fourth field; taking the focus puts the cursor at
    // the end, where the extension shows.
    ASSERT_TRUE(type_until(keys_tab(3), [&] { return field_focused(3); })) << s.screen_text();
    EXPECT_EQ(text_at(s, 23, 9, 50), path.substr(315 - 50)) << s.screen_text();
    ASSERT_TRUE(type_until(
        std::string(xterm::home) + std::string(xterm::end) + std::string(xterm::backspace) + "Z",
        [&] { return text_at(s, 23, 9, 50) == path.substr(265, 49) + "Z"; }))
        << s.screen_text();
    ASSERT_TRUE(type_until(xterm::alt('o'), [&] { return question_shown(s); }));
    EXPECT_EQ(answer_and_exit("y"), 0);
    const std::string edited = path.substr(0, 314) + "Z";
    EXPECT_NE(ini_bytes().find("\r\nLogon Ansi = " + edited + " \r\n"), std::string::npos)
        << ini_bytes();
}

// Numbers too long for their fields: shown as not fitting, never as other
// numbers, and saved back byte for byte when the sysop leaves them alone.
TEST_F(SetupKeepsWork, NumbersThatDoNotFitShowSoAndSurviveOkUntouched) {
    const std::string ini =
        ini_with("Pay Level = 99999+\r\n", "Days Warning = 120\r\nLogon Ansi = C:\\X.ANS\r\n");
    write_board(board(), ini);
    TerminalSession& s = start();
    // The pay level has the focus; the days are idle, white on blue.
    EXPECT_TRUE(text_in(s, 23, 7, "####", 0x1E)) << s.screen_text();
    EXPECT_TRUE(text_in(s, 54, 7, "##", 0x1F)) << s.screen_text();
    EXPECT_EQ(text_at(s, 56, 7, 1), "\u25BA");  // the text goes on
    EXPECT_EQ(s.screen_text().find("3276"), std::string::npos) << s.screen_text();
    EXPECT_EQ(s.screen_text().find(" 12"), std::string::npos) << s.screen_text();

    ASSERT_TRUE(type_until(xterm::alt('o'), [&] { return question_shown(s); }));
    EXPECT_EQ(answer_and_exit("y"), 0);
    const std::string saved = ini_bytes();
    EXPECT_NE(saved.find("\r\nPay Level = 99999+\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\r\nDays Warning = 120\r\n"), std::string::npos) << saved;
}

// Edited until it fits, a number shows its digits again and is saved.
TEST_F(SetupKeepsWork, ANumberMadeToFitIsShownAndSaved) {
    write_board(board(), ini_with("Pay Level = 30+\r\n",
                                  "Days Warning = 120\r\nLogon Ansi = C:\\X.ANS\r\n"));
    TerminalSession& s = start();
    ASSERT_TRUE(type_until(std::string(xterm::tab) + std::string(xterm::backspace), [&] {
        return text_in(s, 54, 7, "12", 0x1E);
    })) << s.screen_text();
    ASSERT_TRUE(type_until(xterm::alt('o'), [&] { return question_shown(s); }));
    EXPECT_EQ(answer_and_exit("y"), 0);
    EXPECT_NE(ini_bytes().find("\r\nDays Warning = 12 \r\n"), std::string::npos) << ini_bytes();
}

// The names are values of the configuration file, where a ';' starts a
// comment: the name fields refuse it as the path fields do.
TEST_F(SetupKeepsWork, NameFieldsRefuseTheCommentCharacter) {
    write_board(board(), standard_ini());
    TerminalSession& s = start();
    ASSERT_TRUE(type_until(xterm::alt('s'), [&] {
        return text_in(s, 28, 12, "Night Owl BBS", 0x1E);
    })) << s.screen_text();
    ASSERT_TRUE(type_until("\x19The Demo Board; Best BBS", [&] {
        return text_at(s, 28, 12, 24) == "The Demo Board Best BBS\u00B7";
    })) << s.screen_text();
    ASSERT_TRUE(type_until(std::string(xterm::tab) + "\x19;Olga;", [&] {
        return text_at(s, 28, 13, 5) == "Olga\u00B7";
    })) << s.screen_text();
    ASSERT_TRUE(type_until(xterm::esc, [&] { return button_focused(2); }));
    ASSERT_TRUE(type_until(xterm::alt('o'), [&] { return question_shown(s); }));
    EXPECT_EQ(answer_and_exit("y"), 0);
    const std::string saved = ini_bytes();
    EXPECT_NE(saved.find("\r\nSystem = The Demo Board Best BBS \r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\r\nSysop = Olga \r\n"), std::string::npos) << saved;
}

}  // namespace
}  // namespace zelmora::setup_test
