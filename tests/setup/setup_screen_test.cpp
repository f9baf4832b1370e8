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
        {4, 7, "       Pay Level:"},  {40, 7, "Days Warning:"},      {59, 7, "Language:"},
        {4, 9, "    Logon (Ansi):"},  {4, 10, "  Logon (@-Code):"},  {4, 11, "     Logon (RIP):"},
        {4, 13, "   Expiry (Ansi):"}, {4, 14, " Expiry (@-Code):"},  {4, 15, "    Expiry (RIP):"},
        {4, 17, "  E-Mail Message:"}, {62, 17, "Conf:"},             {4, 18, "      Attachment:"},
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
