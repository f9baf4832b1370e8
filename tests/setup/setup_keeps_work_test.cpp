// Keys, files and values a careless sysop may give the setup program: none
// of them may throw away what he has entered, or change a value he did not
// touch.

#include <signal.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/setup/setup_session.h"

namespace zelmora::setup_test {
namespace {

namespace xterm = test::xterm;

using SetupKeepsWork = SetupSession;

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
    ASSERT_TRUE(edit_days_warning_to_20()) << s.screen_text();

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

// The process the shell of a session started, from the kernel's list of
// the shell's children; 0 while there is none.
pid_t child_of(pid_t shell) {
    const std::string list = test::read_file("/proc/" + std::to_string(shell) + "/task/" +
                                             std::to_string(shell) + "/children");
    return list.empty() ? 0 : static_cast<pid_t>(std::stol(list));
}

// A named pipe and a device in template fields: the viewer says what they
// are at once instead of waiting on the pipe or reading the device for
// ever, no hint offers to view them, and SIGTERM then ends the program
// with the terminal as it found it.
TEST_F(SetupKeepsWork, APipeOrDeviceIsNotViewedAndSigtermLeavesTheTerminalAsItWas) {
    const std::string pipe = root_ + "/PIPE.ANS";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    write_board(board(),
                ini_with("Pay Level = 30+\r\n", "Days Warning = 15\r\nLogon Ansi = " + pipe +
                                                    "\r\nLogon Bbs = /dev/zero\r\n"));
    const std::string before = root_ + "/stty-before";
    const std::string status = root_ + "/status";
    // The shell notes the terminal's modes before and after the program,
    // and the program's exit code.
    TerminalSession& s = launch({"/bin/sh", "-c",
                                 "stty -a > \"$1\"; shift; \"$@\"; echo $? > \"$0\"; "
                                 "stty -a > \"$0.after\"",
                                 status, before, ZELMORA_BINARY, bbs_.ini_path, "-S"});
    ASSERT_TRUE(s.wait_for_text("Zelmora v10.0.1.2 - Setup Program"));
    settle();

    const struct {
        int tabs;
        int field;
        const char* problem;
    } cases[] = {{3, 3, "(a FIFO, not a file)"}, {1, 4, "(a character device, not a file)"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(type_until(keys_tab(c.tabs), [&] { return field_focused(c.field); }))
            << s.screen_text();
        EXPECT_EQ(s.screen_text().find("ALT+V"), std::string::npos) << s.screen_text();
        EXPECT_TRUE(type_until(
            xterm::alt('v'), [&] { return s.screen_text().find(c.problem) != std::string::npos; },
            1s))
            << c.problem << "\n"
            << s.screen_text();
        ASSERT_TRUE(type_until(xterm::esc, [&] { return field_focused(c.field); }))
            << s.screen_text();
    }
    // With the pipe's viewer open again, as the sysop would leave it.
    ASSERT_TRUE(type_until(xterm::shift_tab, [&] { return field_focused(3); }));
    ASSERT_TRUE(type_until(xterm::alt('v'), [&] {
        return s.screen_text().find("(a FIFO, not a file)") != std::string::npos;
    }));
    const pid_t program = child_of(s.pid());
    ASSERT_GT(program, 0);
    ASSERT_EQ(kill(program, SIGTERM), 0);
    EXPECT_EQ(s.wait_exit(10s), 0);
    EXPECT_EQ(test::read_file(status), "1\n");
    const std::string modes_before = test::read_file(before);
    EXPECT_NE(modes_before.find("icanon"), std::string::npos) << modes_before;
    EXPECT_EQ(test::read_file(status + ".after"), modes_before);
}

// Esc typed by hand, then a letter, is Esc and then the letter, as the help
// says: the question it asks keeps the work with N, and the help claims no
// Alt key for it.
TEST_F(SetupKeepsWork, EscTypedThenALetterIsEscAsTheHelpSays) {
    const std::string help =
        test::read_file(fs::path(ZELMORA_BINARY).parent_path() / "ZELMORA.HLP");
    EXPECT_EQ(help.find("can also be typed as"), std::string::npos);
    EXPECT_NE(
        help.find("Esc typed by hand is Esc, even with a letter\r\n"
                  "typed right after it: on the setup screen it asks \"Abandon changes and\r\n"
                  "exit\" with Yes ready, so answer N (or Esc) to keep your work."),
        std::string::npos);

    write_board(board(), standard_ini());
    const std::string before = ini_bytes();
    TerminalSession& s = start();
    ASSERT_TRUE(edit_days_warning_to_20()) << s.screen_text();
    ASSERT_TRUE(type_until(xterm::esc, [&] {
        return s.screen_text().find("Abandon changes and exit") != std::string::npos;
    })) << s.screen_text();
    // The letter after it answers nothing; N goes back to the edit.
    ASSERT_TRUE(type_until("s", [&] { return question_shown(s); }));
    ASSERT_TRUE(type_until("n", [&] { return field_focused(1); })) << s.screen_text();
    EXPECT_TRUE(text_in(s, 54, 7, "20", 0x1E)) << s.screen_text();
    EXPECT_EQ(ini_bytes(), before);
}

// A configuration file an editor saved with a UTF-8 byte-order mark: its
// first key is the sysop's, and saving keeps the mark and that one key.
TEST_F(SetupKeepsWork, AByteOrderMarkHidesNoKey) {
    std::string ini = standard_ini();
    const std::string first = "; Zelmora configuration\r\nSysop = Olga Owl\r\n";
    ASSERT_EQ(ini.rfind(first, 0), 0u);
    ini = "\xEF\xBB\xBFSysop = Ann Other\r\n" + ini.substr(first.size());
    write_board(board(), ini);
    TerminalSession& s = start();
    ASSERT_TRUE(type_until(xterm::alt('s'), [&] {
        return text_in(s, 28, 12, "Night Owl BBS", 0x1E);
    })) << s.screen_text();
    EXPECT_EQ(text_at(s, 28, 13, 10), "Ann Other\u00B7") << s.screen_text();
    ASSERT_TRUE(type_until(xterm::esc, [&] { return button_focused(2); }));
    ASSERT_TRUE(type_until(xterm::alt('o'), [&] { return question_shown(s); }));
    EXPECT_EQ(answer_and_exit("y"), 0);
    const std::string saved = ini_bytes();
    EXPECT_EQ(saved.rfind("\xEF\xBB\xBFSysop = Ann Other \r\nSystem = Night Owl BBS \r\n", 0), 0u)
        << saved;
    EXPECT_EQ(saved.find("Sysop =", 4), std::string::npos) << saved;  // one, after the mark
}

// Switching "and above" off on a level beyond the 16-bit range changes the
// '+' alone, not the number.
TEST_F(SetupKeepsWork, TheRelationshipAloneChangesOnALevelThatDoesNotFit) {
    write_board(board(), ini_with("Pay Level = 99999+\r\n",
                                  "Days Warning = 15\r\nLogon Ansi = C:\\X.ANS\r\n"));
    TerminalSession& s = start();
    ASSERT_TRUE(type_until(" ", [&] { return text_at(s, 28, 7, 4) == "only"; }));
    ASSERT_TRUE(type_until(xterm::alt('o'), [&] { return question_shown(s); }));
    EXPECT_EQ(answer_and_exit("y"), 0);
    EXPECT_NE(ini_bytes().find("\r\nPay Level = 99999 \r\n"), std::string::npos) << ini_bytes();
}

}  // namespace
}  // namespace zelmora::setup_test
