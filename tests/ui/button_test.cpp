/*
 * Checks how a menu item reads its label and how a shadow button draws, moves, presses and
 * restores itself on an 80 by 25 text screen. The tests drive the button and then read single
 * cells back, or compare the whole screen with a copy taken before the button was shown. Columns
 * and rows given to the button count from 1, while cell, text_at and set_cell count from 0. An
 * attribute byte holds the background in its high nibble and the foreground in its low one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/ui/screen_fixture.h"
#include "ui/delay.h"
#include "ui/keyboard.h"
#include "ui/menu_item.h"
#include "ui/shadow_button.h"
#include "ui/window.h"

namespace zelmora {
namespace {

using testing::cell;
using testing::Cell;
using testing::fill_pattern;
using testing::screen_bytes;
using testing::screen_equals;
using testing::set_cell;
using testing::text_at;

// The hot key is the character after the first tilde, in upper case, so "~Yes" and "~yes" both
// give Y and 277; a label without a tilde gives 0 for both. The visible length leaves out tildes
// and the @X1F colour code: "  ~No  " counts 2 + 2 + 2 = 6, "@X1F~Go" counts 2.
TEST(MenuItem, HotKeyKeyCodeAndLengthComeFromTheLabel) {
    struct Case {
        const char* label;
        int hot_key;
        int key_code;
        int visible;
    };
    const Case cases[] = {
        {"~Yes", 'Y', 277, 3},    {"O~ff", 'F', 289, 3},    {"  ~No  ", 'N', 305, 6},
        {"~yes", 'Y', 277, 3},    {"E~xit~", 'X', 301, 4},  {"Plain", 0, 0, 5},
        {"~3 days", '3', 378, 6}, {"@X1F~Go", 'G', 290, 2},
    };
    for (const Case& c : cases) {
        MenuItem item(c.label);
        EXPECT_EQ(item.hot_key(), c.hot_key) << c.label;
        EXPECT_EQ(item.key_code(), c.key_code) << c.label;
        EXPECT_EQ(item.visible_length(), c.visible) << c.label;
        EXPECT_EQ(item.label(), c.label);
    }
}

class ButtonTest : public testing::ScreenTest {
  protected:
    // A uniform background makes the edge colours easy to state: yellow on
    // blue everywhere.
    void SetUp() override {
        testing::ScreenTest::SetUp();
        for (int r = 0; r < 25; ++r) {
            for (int c = 0; c < 80; ++c)
                set_cell(c, r, {'.', 0x1E});
        }
    }
};

TEST_F(ButtonTest, ButtonDefaults) {
    ShadowButton b(5, 5, "~Ok");
    EXPECT_EQ(b.colour(), 0x70);
    EXPECT_EQ(b.hot_key_colour(), 0x04);
    EXPECT_EQ(b.focus_colour(), 0x7F);
    // Two visible characters plus a marker cell on each side.
    EXPECT_EQ(b.window().width(), 4);
    EXPECT_EQ(b.window().style(), SaveUnder);
    EXPECT_FALSE(b.focused());
    EXPECT_FALSE(b.pressed());
}

// The focus colour keeps the background and takes its bright form as foreground; the old
// foreground plays no part. For 0x4F the background is 4, 4 + 8 is 0xC, so the result is 0x4C.
TEST_F(ButtonTest, SetColourDerivesTheFocusColour) {
    struct Case {
        std::uint8_t colour, focus;
    };
    const Case cases[] = {{0x70, 0x7F}, {0x4F, 0x4C}, {0x1E, 0x19}, {0x07, 0x08}};
    for (const Case& c : cases) {
        ShadowButton b(1, 1, "x");
        b.set_colour(c.colour);
        EXPECT_EQ(b.colour(), c.colour);
        EXPECT_EQ(b.window().face_attr(), c.colour);
        EXPECT_EQ(b.window().frame_attr(), c.colour);
        EXPECT_EQ(b.focus_colour(), c.focus) << int(c.colour);
    }
}

// Six visible characters and two markers make the face 8 wide, 0-based columns 9 to 16. N lands on
// column 12, after the left marker and two blanks.
TEST_F(ButtonTest, ShadowButtonGeometryAndColours) {
    ShadowButton b(10, 5, "  ~No  ");
    EXPECT_EQ(b.window().x(), 9);
    EXPECT_EQ(b.window().y(), 5);
    EXPECT_EQ(b.window().width(), 8);
    b.show();

    // Face: 1-based row 6, columns 10 to 17.
    EXPECT_EQ(text_at(9, 5, 8), "   No   ");
    EXPECT_EQ(cell(9, 5), (Cell{' ', 0x7F}));  // marker cell, not focused
    EXPECT_EQ(cell(10, 5), (Cell{' ', 0x70}));
    EXPECT_EQ(cell(12, 5), (Cell{'N', 0x74}));  // hot key in red on grey
    EXPECT_EQ(cell(13, 5), (Cell{'o', 0x70}));
    EXPECT_EQ(cell(16, 5), (Cell{' ', 0x7F}));
    for (int c = 9; c <= 16; ++c) {
        // Raised top edge on row 5: grey half block on the blue there.
        EXPECT_EQ(cell(c, 4), (Cell{0xDC, 0x17})) << c;
        // Bottom edge on row 7: on black except under the first column.
        EXPECT_EQ(cell(c, 6), (Cell{0xDF, static_cast<std::uint8_t>(c == 9 ? 0x17 : 0x07)})) << c;
    }
    // Drop shadow in column 18.
    EXPECT_EQ(cell(17, 5), (Cell{' ', 0x00}));
    EXPECT_EQ(cell(17, 6), (Cell{' ', 0x00}));
    // The shadow starts one row below the top edge, so this corner still shows the background.
    EXPECT_EQ(cell(17, 4), (Cell{'.', 0x1E}));
    EXPECT_EQ(cell(8, 5), (Cell{'.', 0x1E}));
    EXPECT_EQ(cell(18, 5), (Cell{'.', 0x1E}));
}

TEST_F(ButtonTest, FocusMarkersInTheFocusColour) {
    ShadowButton b(10, 5, "  ~No  ");
    b.show();
    b.set_focused(true);
    // The marker cells are reserved and coloured even without focus, so gaining or losing it
    // changes only their characters.
    EXPECT_EQ(cell(9, 5), (Cell{0x10, 0x7F}));
    EXPECT_EQ(cell(16, 5), (Cell{0x11, 0x7F}));
    b.set_focused(false);
    EXPECT_EQ(cell(9, 5), (Cell{' ', 0x7F}));
    EXPECT_EQ(cell(16, 5), (Cell{' ', 0x7F}));
}

TEST_F(ButtonTest, PressedButtonIsPushedIntoTheBackground) {
    ShadowButton b(10, 5, "  ~No  ");
    b.show();
    b.press();
    EXPECT_TRUE(b.pressed());
    EXPECT_EQ(b.window().x(), 10);
    EXPECT_EQ(text_at(10, 5, 8), "   No   ");
    // Without a shadow beneath it, the bottom edge lies on blue in all eight columns, where the
    // raised button has 0x07 in all but the first.
    for (int c = 10; c <= 17; ++c) {
        EXPECT_EQ(cell(c, 4), (Cell{0xDC, 0x17})) << c;
        EXPECT_EQ(cell(c, 6), (Cell{0xDF, 0x17})) << c;
    }
    // Where the face was, and where the shadow would be, the screen is back.
    for (int r = 4; r <= 6; ++r) {
        EXPECT_EQ(cell(9, r), (Cell{'.', 0x1E})) << r;
        EXPECT_EQ(cell(18, r), (Cell{'.', 0x1E})) << r;
    }
    b.press();  // already pressed: nothing moves
    EXPECT_EQ(b.window().x(), 10);
    b.release();
    EXPECT_FALSE(b.pressed());
    EXPECT_EQ(b.window().x(), 9);
    EXPECT_EQ(cell(17, 5), (Cell{' ', 0x00}));
}

TEST_F(ButtonTest, ShowAndHideRestoreTheScreenAlsoAfterPressAndRelease) {
    fill_pattern();
    const auto before = screen_bytes();
    {
        ShadowButton b(10, 5, "  ~Yes  ");
        b.show();
        b.hide();
        EXPECT_TRUE(screen_equals(before));
        b.show();
        b.set_focused(true);
        b.press();
        b.release();
        // Hidden while pressed, the button stands one column to the right of where it was shown,
        // and that place has to be restored.
        b.press();
        b.hide();
        EXPECT_TRUE(screen_equals(before));
        // Release, move and a second hide all reach a button that is already hidden; the screen
        // must still match afterwards.
        b.release();
        b.move_to(40, 12);
        b.hide();
        EXPECT_TRUE(screen_equals(before));
        b.show();
    }  // destroyed while visible
    EXPECT_TRUE(screen_equals(before));
}

TEST_F(ButtonTest, MovingAVisibleButtonRedrawsItAtTheNewPlace) {
    fill_pattern();
    const auto before = screen_bytes();
    ShadowButton b(10, 5, "~Go");
    b.show();
    b.move_to(30, 10);
    // The constructor's row is that of the top edge, but move_to's is that of the face: (10, 5)
    // put the window at 9, 5, while (30, 10) puts it at 29, 9.
    EXPECT_EQ(b.window().x(), 29);
    EXPECT_EQ(b.window().y(), 9);
    EXPECT_EQ(cell(30, 9).ch, 'G');
    EXPECT_EQ(cell(29, 8).ch, 0xDC);
    b.hide();
    EXPECT_TRUE(screen_equals(before));
}

TEST_F(ButtonTest, ColourChangesOfAVisibleButtonRedrawIt) {
    ShadowButton b(10, 5, "  ~No  ");
    b.show();
    b.set_colour(0x4F);
    b.set_hot_key_colour(0x4E);
    EXPECT_EQ(cell(11, 5), (Cell{' ', 0x4F}));
    EXPECT_EQ(cell(12, 5), (Cell{'N', 0x4E}));
    // The face's background 4 becomes the edge's foreground, over blue at the top (0x14) and over
    // the black shadow at the bottom (0x04).
    EXPECT_EQ(cell(12, 4), (Cell{0xDC, 0x14}));  // edges in the face's red
    EXPECT_EQ(cell(12, 6), (Cell{0xDF, 0x04}));
    b.hide();
    EXPECT_EQ(cell(12, 5), (Cell{'.', 0x1E}));
}

std::vector<std::vector<std::uint8_t>> g_screens_at_pause;
std::vector<int> g_pauses;
// Stands in for the real delay and returns at once. The handler gets only the milliseconds, so its
// records go to globals, where equal indexes belong to the same pause.
void record_pause(int ms) {
    g_pauses.push_back(ms);
    g_screens_at_pause.push_back(screen_bytes());
}

TEST_F(ButtonTest, FlashHoldsPressedThenReleased) {
    g_pauses.clear();
    g_screens_at_pause.clear();
    const DelayHandler previous = set_delay_handler(record_pause);
    ShadowButton b(10, 5, "  ~No  ");
    b.show();
    b.flash(250);
    // Put back before the assertions, because a failed ASSERT_EQ leaves the test and would
    // otherwise leave record_pause installed for later tests.
    set_delay_handler(previous);

    // One flash pauses twice for the full time, 500 ms in total. The assertion also guards the
    // indexes 0 and 1 used below.
    ASSERT_EQ(g_pauses, (std::vector<int>{250, 250}));
    auto at = [](const std::vector<std::uint8_t>& s, int c, int r) { return cell(s, c, r); };
    // First pause: pressed, one column to the right, no shadow.
    EXPECT_EQ(at(g_screens_at_pause[0], 13, 5), (Cell{'N', 0x74}));
    EXPECT_EQ(at(g_screens_at_pause[0], 9, 5), (Cell{'.', 0x1E}));
    EXPECT_EQ(at(g_screens_at_pause[0], 18, 5), (Cell{'.', 0x1E}));
    // Second pause: released again with its shadow.
    EXPECT_EQ(at(g_screens_at_pause[1], 12, 5), (Cell{'N', 0x74}));
    EXPECT_EQ(at(g_screens_at_pause[1], 17, 5), (Cell{' ', 0x00}));
    EXPECT_FALSE(b.pressed());
}

}  // namespace
}  // namespace zelmora
