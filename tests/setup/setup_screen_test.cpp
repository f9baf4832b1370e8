// The setup program's main screen at a real terminal: its layout, the focus
// ring, and the keys that act on the focused field.

#include <gtest/gtest.h>

#include <string>

#include "tests/setup/setup_session.h"

namespace zelmora::setup_test {
namespace {

namespace xterm = test::xterm;

// Code page 437 as the terminal shows it.
const std::string dot = "\u00B7";           // FAh, the fill character
const std::string check_mark = "\u221A";    // FBh
const std::string focus_left = "\u25BA";    // 10h
const std::string frame_corner = "\u250C";  // DAh

std::string dots(int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += dot;
    return out;
}

using SetupScreenAtTheTerminal = SetupSession;

TEST_F(SetupScreenAtTheTerminal, DrawsTitleLabelsFieldsButtonsAndTheHint) {
    write_board(board(), standard_ini());
    TerminalSession& s = start();
    ASSERT_TRUE(s.wait_for_text("HINT:")) << s.screen_text();

    // The title band, yellow on red.
    EXPECT_TRUE(text_in(s, 23, 3, "Zelmora v10.0.1.2 - Setup Program", 0x4E)) << s.screen_text();

    // Labels in light grey on blue, right-aligned before their fields.
    struct Label {
        int column;
        int row;
        const char* text;
    };
    const Label labels[] = {
        {4, 7, "       Pay Level:"},
        {40, 7, "Days Warning:"},
        {59, 7, "Language:"},
        {4, 9, "    Logon (Ansi):"},
        {4, 10, "  Logon (@-Code):"},
        {4, 11, "     Logon (RIP):"},
        {4, 13, "   Expiry (Ansi):"},
        {4, 14, " Expiry (@-Code):"},
        {4, 15, "    Expiry (RIP):"},
        {4, 17, "  E-Mail Message:"},
        {62, 17, "Conf:"},
        {4, 18, "      Attachment:"},
    };
    for (const Label& l : labels)
        EXPECT_TRUE(text_in(s, l.column, l.row, l.text, 0x17)) << l.text << "\n" << s.screen_text();
    EXPECT_TRUE(text_in(s, 28, 7, "and above", 0x1F));

    // The focused pay level in yellow with the cursor after it; the other
    // fields in white, empty ones with their placeholder.
    EXPECT_TRUE(text_in(s, 23, 7, "30", 0x1E));
    EXPECT_EQ(text_at(s, 25, 7, 2), dots(2));
    EXPECT_EQ(attr_at(s, 25, 7), 0x19);
    EXPECT_TRUE(s.cursor_visible());
    EXPECT_EQ(s.cursor_column(), 24);
    EXPECT_EQ(s.cursor_row(), 6);
    EXPECT_TRUE(text_in(s, 54, 7, "15", 0x1F));
    EXPECT_TRUE(text_in(s, 69, 7, "0", 0x1F));
    EXPECT_TRUE(text_in(s, 23, 13, "C:\\ZELMORA\\EXPIRED.ANS", 0x1F));
    EXPECT_TRUE(text_in(s, 23, 17, "C:\\ZELMORA\\EXPIRING.MSG", 0x1F));
    // The e-mail template field is 37 cells wide beside the conference.
    EXPECT_EQ(text_at(s, 46, 17, 16), dots(14) + "  ");
    EXPECT_TRUE(text_in(s, 68, 17, "2", 0x1F));
    EXPECT_TRUE(text_in(s, 23, 18, "C:\\ZELMORA\\RENEW.TXT", 0x1F));

    // The five buttons, black on light grey with red hot keys.
    EXPECT_EQ(text_at(s, 8, 21, 9), "F1 = Help");
    EXPECT_EQ(attr_at(s, 8, 21), 0x74);
    EXPECT_EQ(attr_at(s, 13, 21), 0x74);
    EXPECT_EQ(attr_at(s, 12, 21), 0x70);
    EXPECT_EQ(text_at(s, 21, 21, 8), "  Test  ");
    EXPECT_EQ(attr_at(s, 23, 21), 0x74);
    EXPECT_EQ(text_at(s, 33, 21, 14), "System/Options");
    EXPECT_EQ(attr_at(s, 39, 21), 0x74);
    EXPECT_EQ(text_at(s, 51, 21, 8), check_mark + "   OK  ");
    EXPECT_EQ(attr_at(s, 51, 21), 0x72);
    EXPECT_EQ(text_at(s, 63, 21, 8), "X Cancel");
    EXPECT_EQ(attr_at(s, 63, 21), 0x74);
    for (int face : button_faces)
        EXPECT_EQ(text_at(s, face, 21, 1), " ") << face;

    // The hint box just under the pay level's first text cell, its shadow
    // on the row below.
    EXPECT_EQ(text_at(s, 23, 8, 1), frame_corner);
    EXPECT_TRUE(text_in(s, 25, 9, "HINT:", 0x4F));
    EXPECT_TRUE(text_in(s, 30, 9, " Hit <SPACE> to toggle security relationship", 0x4E));
    EXPECT_EQ(attr_at(s, 25, 11), 0x07);

    // On the days warning there is no hint, and the fields it covered show.
    ASSERT_TRUE(type_until(xterm::tab, [&] { return field_focused(1); })) << s.screen_text();
    EXPECT_EQ(s.screen_text().find("HINT:"), std::string::npos);
    EXPECT_TRUE(text_in(s, 23, 7, "30", 0x1F));
    EXPECT_TRUE(text_in(s, 23, 9, "C:\\ZELMORA\\EXPIRING.ANS", 0x1F));
    EXPECT_EQ(text_at(s, 46, 9, 27), dots(27));
    EXPECT_TRUE(text_in(s, 23, 10, "None", 0x1F));
    EXPECT_TRUE(text_in(s, 23, 11, "None", 0x1F));
}

}  // namespace
}  // namespace zelmora::setup_test

namespace zelmora::setup_test {
namespace {

namespace xterm = test::xterm;

TEST_F(SetupScreenAtTheTerminal, TabAndShiftTabGoRoundAllSeventeenStops) {
    write_board(board(), standard_ini());
    start();
    ASSERT_TRUE(stop_focused(0));
    for (int stop = 1; stop <= 17; ++stop) {
        ASSERT_TRUE(type_until(xterm::tab, [&] { return stop_focused(stop % 17); }))
            << "Tab to " << stop % 17 << "\n"
            << screen().screen_text();
        // One button marked at a time.
        for (int other = 12; other < 17; ++other) {
            EXPECT_EQ(stop_focused(other), other == stop % 17) << other;
        }
    }
    for (int stop = 16; stop >= -1; --stop) {
        const int expected = (stop + 17) % 17;
        ASSERT_TRUE(type_until(xterm::shift_tab, [&] { return stop_focused(expected); }))
            << "Shift-Tab to " << expected << "\n"
            << screen().screen_text();
    }
    // Down and Up go the same way round; Right on Cancel wraps to the pay
    // level, Left on Help goes back to the attachment.
    ASSERT_TRUE(type_until(xterm::down, [&] { return stop_focused(0); }));
    ASSERT_TRUE(type_until(xterm::up, [&] { return stop_focused(16); }));
    ASSERT_TRUE(type_until(xterm::right, [&] { return stop_focused(0); }));
    ASSERT_TRUE(type_until(xterm::shift_tab, [&] { return stop_focused(16); }));
    for (int back = 15; back >= 12; --back)
        ASSERT_TRUE(type_until(xterm::left, [&] { return stop_focused(back); }));
    ASSERT_TRUE(type_until(xterm::left, [&] { return stop_focused(11); }));
}

TEST_F(SetupScreenAtTheTerminal, AnEmptyMailTemplateHidesConferenceAndAttachment) {
    std::string ini = standard_ini();
    ini.erase(ini.find("Message = "),
              std::string("Message = C:\\ZELMORA\\EXPIRING.MSG\r\n").size());
    write_board(board(), ini);
    TerminalSession& s = start();

    // The template field takes the conference's room; no attachment.
    const std::string empty_row = std::string(17, ' ');
    EXPECT_TRUE(text_in(s, 23, 17, "None", 0x1F)) << s.screen_text();
    EXPECT_EQ(text_at(s, 27, 17, 46), dots(46));
    EXPECT_EQ(text_at(s, 4, 18, 17), empty_row);
    EXPECT_EQ(text_at(s, 23, 18, 20), std::string(20, ' '));
    EXPECT_EQ(s.screen_text().find("Conf:"), std::string::npos);

    ASSERT_TRUE(type_until(keys_tab(9), [&] { return field_focused(9); }));
    // Focused and empty: the placeholder turns yellow, the hint offers F2
    // four rows above the field.
    EXPECT_TRUE(text_in(s, 23, 17, "None", 0x1E));
    EXPECT_TRUE(s.wait_for_text("HINT: Hit <F2> to insert default"));
    EXPECT_EQ(text_at(s, 23, 13, 1), frame_corner);
    ASSERT_TRUE(type_until(xterm::tab, [&] { return button_focused(0); }));
    ASSERT_TRUE(type_until(xterm::shift_tab, [&] { return field_focused(9); }));

    // A name typed in, and the focus moved on: the conference and the
    // attachment come back and the template field is 37 cells wide.
    s.type("X.MSG");
    ASSERT_TRUE(type_until(xterm::tab, [&] { return field_focused(10); })) << s.screen_text();
    settle();
    EXPECT_TRUE(text_in(s, 23, 17, "X.MSG", 0x1F));
    EXPECT_EQ(text_at(s, 28, 17, 34), dots(32) + "  ");
    EXPECT_TRUE(text_in(s, 62, 17, "Conf:", 0x17));
    EXPECT_TRUE(text_in(s, 68, 17, "2", 0x1E));
    EXPECT_TRUE(text_in(s, 4, 18, "      Attachment:", 0x17));
    EXPECT_TRUE(text_in(s, 23, 18, "C:\\ZELMORA\\RENEW.TXT", 0x1F));
    ASSERT_TRUE(type_until(xterm::tab, [&] { return field_focused(11); }));
}

TEST_F(SetupScreenAtTheTerminal, SpaceOnThePayLevelFlipsTheRelationship) {
    write_board(board(), standard_ini());
    TerminalSession& s = start();
    ASSERT_TRUE(text_in(s, 28, 7, "and above", 0x1F));
    ASSERT_TRUE(type_until(" ", [&] { return text_in(s, 28, 7, "only     ", 0x1F); }))
        << s.screen_text();
    EXPECT_TRUE(text_in(s, 23, 7, "30", 0x1E));
    ASSERT_TRUE(type_until("+", [&] { return text_in(s, 28, 7, "and above", 0x1F); }));
    EXPECT_TRUE(text_in(s, 23, 7, "30", 0x1E));
    EXPECT_EQ(text_at(s, 25, 7, 2), dots(2));
}

TEST_F(SetupScreenAtTheTerminal, F2FillsAnEmptyTemplateWithTheProgramsDirectory) {
    write_board(board(), standard_ini());
    TerminalSession& s = start();
    ASSERT_TRUE(type_until(keys_tab(4), [&] { return field_focused(4); }));
    ASSERT_TRUE(s.wait_for_text("HINT: Hit <F2> to insert default"));
    EXPECT_EQ(text_at(s, 23, 11, 1), frame_corner);

    // The program lies in the root of drive D:.
    ASSERT_TRUE(type_until(xterm::function_key(2), [&] {
        return text_in(s, 23, 10, "D:\\EXPIRING.BBS", 0x1E);
    })) << s.screen_text();
    settle();
    EXPECT_EQ(s.cursor_column(), 37);
    EXPECT_EQ(s.cursor_row(), 9);
    // No such file there: no hint, and the field below shows again.
    EXPECT_EQ(s.screen_text().find("HINT:"), std::string::npos);
    EXPECT_TRUE(text_in(s, 4, 11, "     Logon (RIP):", 0x17));

    // On a field that has a name, F2 does nothing.
    ASSERT_TRUE(type_until(xterm::shift_tab, [&] { return field_focused(3); }));
    s.type(xterm::function_key(2));
    s.pump_for(200ms);
    EXPECT_TRUE(text_in(s, 23, 9, "C:\\ZELMORA\\EXPIRING.ANS", 0x1E));
    EXPECT_EQ(text_at(s, 46, 9, 4), dots(4));
}

TEST_F(SetupScreenAtTheTerminal, AltVShowsTheTemplateAndEscReturns) {
    write_board(board(), standard_ini());
    TerminalSession& s = start();
    ASSERT_TRUE(type_until(keys_tab(3), [&] { return field_focused(3); }));
    ASSERT_TRUE(s.wait_for_text("HINT: Hit <ALT+V> to view"));

    ASSERT_TRUE(type_until(xterm::alt('v'), [&] {
        return text_in(s, 2, 2, "Your subscription ends on @EXPIRES@.", 0x07);
    })) << s.screen_text();
    EXPECT_TRUE(text_in(s, 2, 3, "Renew now!", 0x07));
    EXPECT_EQ(text_at(s, 2, 4, 13), "<end-of-file>");
    EXPECT_EQ(s.screen_text().find("Setup Program"), std::string::npos);
    EXPECT_FALSE(s.cursor_visible());

    ASSERT_TRUE(type_until(xterm::esc, [&] { return field_focused(3); })) << s.screen_text();
    settle();
    EXPECT_TRUE(text_in(s, 23, 3, "Zelmora v10.0.1.2 - Setup Program", 0x4E));
    EXPECT_TRUE(text_in(s, 23, 9, "C:\\ZELMORA\\EXPIRING.ANS", 0x1E));
    EXPECT_EQ(s.screen_text().find("Renew now!"), std::string::npos);
}

// The help file's first line as the viewer shows it (without its colour
// codes).
std::string first_help_line() {
    std::string text = test::read_file(std::string(ZEL_SOURCE_DIR) + "/ZELMORA.HLP");
    text = text.substr(0, text.find('\r'));
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "@X") == 0 && i + 3 < text.size()) {
            i += 3;
            continue;
        }
        shown += text[i];
    }
    return shown;
}

TEST_F(SetupScreenAtTheTerminal, F1ShowsTheHelpFromItsFirstLine) {
    write_board(board(), standard_ini());
    TerminalSession& s = start();
    const std::string first = first_help_line();
    ASSERT_FALSE(first.empty());

    ASSERT_TRUE(type_until(xterm::function_key(1), [&] {
        return text_at(s, 2, 5, static_cast<int>(first.size())) == first;
    })) << s.screen_text();
    EXPECT_TRUE(s.wait_for_text("Zelmora v10.0.1.2 - Online Help"));
    ASSERT_TRUE(type_until(xterm::page_down, [&] {
        return text_at(s, 2, 5, static_cast<int>(first.size())) != first;
    }));
    ASSERT_TRUE(type_until(xterm::esc, [&] { return field_focused(0); })) << s.screen_text();
    settle();
    EXPECT_TRUE(text_in(s, 23, 3, "Zelmora v10.0.1.2 - Setup Program", 0x4E));
    EXPECT_EQ(s.screen_text().find("Online Help"), std::string::npos);

    // F1 starts at the top again; the Help button goes back to where the
    // sysop left off.
    ASSERT_TRUE(type_until(xterm::function_key(1), [&] {
        return text_at(s, 2, 5, static_cast<int>(first.size())) == first;
    }));
    ASSERT_TRUE(type_until(xterm::page_down, [&] {
        return text_at(s, 2, 5, static_cast<int>(first.size())) != first;
    }));
    settle();
    const std::string left_at = s.row_text(4);
    ASSERT_TRUE(type_until(xterm::enter, [&] { return field_focused(0); }));
    ASSERT_TRUE(type_until(keys_tab(12), [&] { return button_focused(0); }));
    ASSERT_TRUE(type_until(xterm::enter, [&] { return s.row_text(4) == left_at; }))
        << s.screen_text();
    ASSERT_TRUE(type_until(xterm::esc, [&] { return button_focused(0); }));
}

// A terminal window shrunk and grown again while the screen waits for a
// key: the whole screen comes back without one.
TEST_F(SetupScreenAtTheTerminal, AResizeRedrawsTheWholeScreenAtOnce) {
    write_board(board(), standard_ini());
    TerminalSession& s = start();
    const auto cancel_shown = [&] {
        return text_at(s, 63, 21, 8) == "X Cancel" && attr_at(s, 63, 21) == 0x74;
    };
    ASSERT_TRUE(cancel_shown()) << s.screen_text();
    s.resize(40, 10);
    s.pump_for(200ms);
    s.resize(80, 25);
    ASSERT_TRUE(s.wait_until(cancel_shown, 5s)) << s.screen_text();
    settle();
    EXPECT_TRUE(text_in(s, 23, 3, "Zelmora v10.0.1.2 - Setup Program", 0x4E));
    EXPECT_TRUE(text_in(s, 4, 17, "  E-Mail Message:", 0x17));
    EXPECT_TRUE(text_in(s, 23, 18, "C:\\ZELMORA\\RENEW.TXT", 0x1F));
    EXPECT_TRUE(text_in(s, 30, 9, " Hit <SPACE> to toggle security relationship", 0x4E));
    EXPECT_TRUE(text_in(s, 23, 7, "30", 0x1E));
    EXPECT_EQ(s.cursor_column(), 24);
    EXPECT_EQ(s.cursor_row(), 6);
}

}  // namespace
}  // namespace zelmora::setup_test
