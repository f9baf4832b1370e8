// The System Variables panel at a real terminal: how it opens, its derived
// directories following the node main path key by key, and the way back.

#include <gtest/gtest.h>

#include <string>

#include "tests/setup/setup_session.h"

namespace zelmora::setup_test {
namespace {

namespace xterm = test::xterm;

using SystemVariablesPanelAtTheTerminal = SetupSession;

bool panel_shown(const TerminalSession& s) {
    return text_in(s, 31, 9, "System Variables", 0x4E);
}

TEST_F(SystemVariablesPanelAtTheTerminal, AltSOpensItWithTheDerivedDirectories) {
    write_board(board(), standard_ini());
    TerminalSession& s = start();
    ASSERT_TRUE(type_until(xterm::alt('s'), [&] { return panel_shown(s); })) << s.screen_text();
    settle();

    EXPECT_TRUE(text_in(s, 8, 12, "         BBS Name:", 0x17));
    EXPECT_TRUE(text_in(s, 8, 13, "       Sysop Name:", 0x17));
    EXPECT_TRUE(text_in(s, 8, 14, " Node 1 Main Path:", 0x17));
    EXPECT_TRUE(text_in(s, 8, 15, "      Display Dir:", 0x17));
    EXPECT_TRUE(text_in(s, 8, 16, "    Main Work Dir:", 0x17));
    EXPECT_TRUE(text_in(s, 19, 18, "Hit <ESC> to return to main setup screen", 0x17));
    // The focus on the BBS name, the cursor after it.
    EXPECT_TRUE(text_in(s, 28, 12, "Night Owl BBS", 0x1E));
    EXPECT_EQ(s.cursor_row(), 11);
    EXPECT_EQ(s.cursor_column(), 40);
    EXPECT_TRUE(text_in(s, 28, 13, "Olga Owl", 0x1F));
    EXPECT_TRUE(text_in(s, 28, 14, "C:\\TRIBBS\\", 0x1F));
    // Blank after the text: they are for reading only.
    EXPECT_TRUE(text_in(s, 28, 15, "C:\\TRIBBS\\DISPLAY\\", 0x1F));
    EXPECT_EQ(text_at(s, 46, 15, 22), std::string(22, ' '));
    EXPECT_TRUE(text_in(s, 28, 16, "C:\\TRIBBS\\MWORK\\", 0x1F));
    EXPECT_EQ(text_at(s, 44, 16, 24), std::string(24, ' '));
    // The main screen's buttons are dimmed behind it.
    EXPECT_EQ(attr_at(s, 10, 21), 0x78);
    EXPECT_EQ(attr_at(s, 13, 21), 0x78);

    // Each key typed into the path moves both derived directories at once.
    ASSERT_TRUE(type_until(keys_tab(2), [&] { return text_in(s, 28, 14, "C:\\TRIBBS\\", 0x1E); }));
    ASSERT_TRUE(type_until("N", [&] {
        return text_in(s, 28, 15, "C:\\TRIBBS\\N\\DISPLAY\\", 0x1F) &&
               text_in(s, 28, 16, "C:\\TRIBBS\\N\\MWORK\\", 0x1F);
    })) << s.screen_text();
    EXPECT_TRUE(text_in(s, 28, 14, "C:\\TRIBBS\\N", 0x1E));
    EXPECT_EQ(s.cursor_row(), 13);
    EXPECT_EQ(s.cursor_column(), 38);
    ASSERT_TRUE(
        type_until("1", [&] { return text_in(s, 28, 15, "C:\\TRIBBS\\N1\\DISPLAY\\", 0x1F); }));
    ASSERT_TRUE(type_until(std::string(xterm::backspace) + std::string(xterm::backspace), [&] {
        return text_at(s, 28, 15, 19) == "C:\\TRIBBS\\DISPLAY\\ " &&
               text_at(s, 28, 16, 17) == "C:\\TRIBBS\\MWORK\\ ";
    }));

    // Esc puts the main screen back, the focus on System/Options.
    ASSERT_TRUE(type_until(xterm::esc, [&] { return !panel_shown(s); }));
    settle();
    EXPECT_TRUE(button_focused(2));
    EXPECT_TRUE(text_in(s, 4, 9, "    Logon (Ansi):", 0x17));
    EXPECT_TRUE(text_in(s, 4, 13, "   Expiry (Ansi):", 0x17));
    EXPECT_TRUE(text_in(s, 23, 13, "C:\\ZELMORA\\EXPIRED.ANS", 0x1F));
    EXPECT_EQ(attr_at(s, 10, 21), 0x70);
    EXPECT_EQ(attr_at(s, 13, 21), 0x74);
    EXPECT_EQ(s.screen_text().find("System Variables"), std::string::npos);
}

// A host path longer than a DOS path can be typed whole, and the derived
// directories show its end with the focus on it.
TEST_F(SystemVariablesPanelAtTheTerminal, ALongHostPathIsTypedWhole) {
    write_board(board(), standard_ini());
    TerminalSession& s = start();
    ASSERT_TRUE(type_until(xterm::alt('s'), [&] { return panel_shown(s); })) << s.screen_text();
    ASSERT_TRUE(type_until(keys_tab(2), [&] { return text_in(s, 28, 14, "C:\\TRIBBS\\", 0x1E); }));
    // Ctrl-Y empties the field; 91 characters follow.
    s.type("\x19");
    ASSERT_TRUE(type_until("/srv/" + std::string(80, 'a') + "/node1", [&] {
        return text_at(s, 28, 16, 40) == std::string(27, 'a') + "/node1/MWORK/";
    })) << s.screen_text();
    EXPECT_EQ(text_at(s, 28, 15, 40), std::string(25, 'a') + "/node1/DISPLAY/");
    EXPECT_EQ(text_at(s, 28, 14, 40), std::string(34, 'a') + "/node1");
    // Home shows its start.
    ASSERT_TRUE(type_until(xterm::home, [&] { return text_at(s, 28, 14, 6) == "/srv/a"; }));
}

TEST_F(SystemVariablesPanelAtTheTerminal, TheButtonOpensItAgainOnTheBbsName) {
    write_board(board(), standard_ini());
    TerminalSession& s = start();
    ASSERT_TRUE(type_until(keys_tab(14), [&] { return button_focused(2); }));
    ASSERT_TRUE(type_until(xterm::enter, [&] { return panel_shown(s); })) << s.screen_text();
    ASSERT_TRUE(type_until(xterm::tab, [&] { return text_in(s, 28, 13, "Olga Owl", 0x1E); }));
    ASSERT_TRUE(type_until(xterm::esc, [&] { return !panel_shown(s); }));
    ASSERT_TRUE(type_until(xterm::enter, [&] { return panel_shown(s); }));
    settle();
    EXPECT_TRUE(text_in(s, 28, 12, "Night Owl BBS", 0x1E));
    EXPECT_TRUE(text_in(s, 28, 13, "Olga Owl", 0x1F));
    // F10 leaves it too.
    ASSERT_TRUE(type_until(xterm::function_key(10), [&] { return !panel_shown(s); }));
    EXPECT_TRUE(s.wait_until([&] { return button_focused(2); }));
}

// F1 opens the help over the panel and over the template viewer alike; Esc
// goes back to what was open.
TEST_F(SystemVariablesPanelAtTheTerminal, HelpOpensOverThePanelAndTheViewer) {
    write_board(board(), standard_ini());
    TerminalSession& s = start();
    const auto help_shown = [&] {
        return s.screen_text().find("Zelmora v10.0.1.2 - Online Help") != std::string::npos;
    };
    ASSERT_TRUE(type_until(xterm::alt('s'), [&] { return panel_shown(s); }));
    ASSERT_TRUE(type_until(xterm::function_key(1), help_shown)) << s.screen_text();
    EXPECT_FALSE(s.cursor_visible());
    ASSERT_TRUE(type_until(xterm::esc, [&] { return panel_shown(s); })) << s.screen_text();
    EXPECT_FALSE(help_shown());
    EXPECT_TRUE(s.cursor_visible());
    EXPECT_TRUE(text_in(s, 28, 12, "Night Owl BBS", 0x1E));
    ASSERT_TRUE(type_until(xterm::esc, [&] { return !panel_shown(s); }));

    ASSERT_TRUE(type_until(keys_tab(6), [&] { return field_focused(3); })) << s.screen_text();
    ASSERT_TRUE(type_until(xterm::alt('v'), [&] { return text_in(s, 2, 3, "Renew now!", 0x07); }));
    ASSERT_TRUE(type_until(xterm::function_key(1), help_shown));
    ASSERT_TRUE(type_until(xterm::enter, [&] { return !help_shown(); }));
    EXPECT_TRUE(text_in(s, 2, 3, "Renew now!", 0x07));
    EXPECT_FALSE(s.cursor_visible());
    ASSERT_TRUE(type_until(xterm::enter, [&] { return field_focused(3); })) << s.screen_text();
}

}  // namespace
}  // namespace zelmora::setup_test
