/*
 * Draws windows on a test screen and compares single cells or whole-screen snapshots with what
 * should be there. The usual path is a background from fill_pattern, a snapshot, a window shown
 * and changed, then hide and a comparison with the snapshot. cell(c, r) reads the live screen,
 * cell(before, c, r) the snapshot. Constructor and move_to positions count from 1, the getters and
 * screen helpers from 0. Many tests first call remove_style(0xFF), because a new window saves what
 * it covers and casts a shadow.
 */
#include "ui/window.h"

#include <gtest/gtest.h>

#include "tests/ui/screen_fixture.h"

namespace zelmora {
namespace {

using testing::cell;
using testing::Cell;
using testing::fill_pattern;
using testing::screen_bytes;
using testing::screen_equals;
using testing::text_at;

class WindowTest : public testing::ScreenTest {};

TEST_F(WindowTest, TakesTheSchemeAtConstruction) {
    Window w(1, 1, 10, 5);
    EXPECT_EQ(w.face_attr(), 0x1F);
    EXPECT_EQ(w.text_attr(), 0x17);
    EXPECT_EQ(w.frame_attr(), 0x1F);
    EXPECT_EQ(w.style(), SaveUnder | AttrShadow);
    EXPECT_EQ(w.tab_width(), 8);
    // The nine characters go row by row: corners at 0, 2, 6 and 8, top 1, left 3, fill 4, right 5,
    // bottom 7. Later tests change single entries by index.
    EXPECT_EQ(w.frame_chars(), (FrameChars{0xDB, 0xDF, 0xDB, 0xDB, 0x20, 0xDB, 0xDB, 0xDC, 0xDB}));
    EXPECT_FALSE(w.is_visible());

    // A later change of the scheme reaches only windows made afterwards.
    colour_scheme().window_text_attr = 0x4E;
    Window later(1, 1, 10, 5);
    EXPECT_EQ(later.text_attr(), 0x4E);
    EXPECT_EQ(w.text_attr(), 0x17);
}

TEST_F(WindowTest, DefaultWindowIsTheWholeScreen) {
    Window w;
    EXPECT_EQ(w.x(), 0);
    EXPECT_EQ(w.y(), 0);
    EXPECT_EQ(w.width(), 80);
    EXPECT_EQ(w.height(), 25);
}

// A window moves when it and its shadow, two columns and one row, do not fit, and then sits flush
// against the edge with no room kept for the shadow. Column 60 with width 20 needs 59 + 20 + 2 =
// 81 columns, so x becomes 80 - 20 = 60. Row 20 with height 5 needs 19 + 5 + 1 = 25 rows and
// stays.
TEST_F(WindowTest, PlacementKeepsTheWindowOnTheScreen) {
    struct Case {
        int column, row, width, height;
        int x, y;
    };
    const Case cases[] = {
        {1, 1, 20, 5, 0, 0},
        {70, 1, 20, 5, 60, 0},
        // Room for the window and its two shadow columns: no correction.
        {59, 1, 20, 5, 58, 0},
        // One column further and the window moves to the right edge.
        {60, 1, 20, 5, 60, 0},
        {1, 23, 20, 5, 0, 20},
        {1, 20, 20, 5, 0, 19},
        {1, 21, 20, 5, 0, 20},
        {80, 25, 1, 1, 79, 24},
        {75, 24, 20, 5, 60, 20},
    };
    for (const Case& c : cases) {
        Window w(c.column, c.row, c.width, c.height);
        EXPECT_EQ(w.x(), c.x) << c.column << "," << c.row;
        EXPECT_EQ(w.y(), c.y) << c.column << "," << c.row;
        // The getters are 0-based, so adding one gives the position back.
        w.move_to(w.x() + 1, w.y() + 1);
        EXPECT_EQ(w.x(), c.x);
        EXPECT_EQ(w.y(), c.y);
    }
}

TEST_F(WindowTest, ShowDrawsFrameInteriorAndShadow) {
    fill_pattern();
    const auto before = screen_bytes();
    Window w(3, 2, 6, 4);  // x 2..7, y 1..4
    w.show();
    ASSERT_TRUE(w.is_visible());
    const std::uint8_t frame = 0x1F;
    EXPECT_EQ(cell(2, 1), (Cell{0xDB, frame}));
    EXPECT_EQ(cell(3, 1), (Cell{0xDF, frame}));
    EXPECT_EQ(cell(7, 1), (Cell{0xDB, frame}));
    EXPECT_EQ(cell(2, 2), (Cell{0xDB, frame}));
    EXPECT_EQ(cell(7, 3), (Cell{0xDB, frame}));
    EXPECT_EQ(cell(2, 4), (Cell{0xDB, frame}));
    EXPECT_EQ(cell(5, 4), (Cell{0xDC, frame}));
    EXPECT_EQ(cell(7, 4), (Cell{0xDB, frame}));
    for (int r = 2; r <= 3; ++r) {
        for (int c = 3; c <= 6; ++c)
            EXPECT_EQ(cell(c, r), (Cell{' ', 0x17})) << c << "," << r;
    }

    // The shadow changes attributes only: columns 8 and 9 of rows 2 to 4,
    // and columns 4 to 9 of row 5.
    auto shaded = [&](int c, int r) { return Cell{cell(before, c, r).ch, 0x07}; };
    for (int r = 2; r <= 4; ++r) {
        EXPECT_EQ(cell(8, r), shaded(8, r));
        EXPECT_EQ(cell(9, r), shaded(9, r));
    }
    for (int c = 4; c <= 9; ++c)
        EXPECT_EQ(cell(c, 5), shaded(c, 5)) << c;
    // Row 1 right of the window and the first cells of the shadow row are
    // not shadow.
    auto untouched = [&](int c, int r) { return cell(before, c, r); };
    EXPECT_EQ(cell(8, 1), untouched(8, 1));
    EXPECT_EQ(cell(2, 5), untouched(2, 5));
    EXPECT_EQ(cell(3, 5), untouched(3, 5));
    EXPECT_EQ(cell(10, 3), untouched(10, 3));

    w.hide();
    EXPECT_FALSE(w.is_visible());
    EXPECT_TRUE(screen_equals(before));
}

// The places differ in how much shadow is on the screen: all of it, none beside a window pushed to
// the right and bottom edges (70,23 becomes x 60, y 20), and none around a full-screen window. The
// saved area has to match in each case.
TEST_F(WindowTest, HideRestoresTheScreenForEveryStyleAndPlace) {
    struct Case {
        int column, row, width, height;
        std::uint8_t style;
    };
    const Case cases[] = {
        {3, 2, 6, 4, SaveUnder | AttrShadow},
        {3, 2, 6, 4, SaveUnder | HalfBlockShadow},
        {3, 2, 6, 4, SaveUnder | AttrShadow | HalfBlockShadow},
        {3, 2, 6, 4, SaveUnder},
        {70, 23, 20, 5, SaveUnder | AttrShadow},
        {70, 23, 20, 5, SaveUnder | HalfBlockShadow},
        {1, 1, 80, 25, SaveUnder | AttrShadow},
        {1, 1, 80, 25, SaveUnder | HalfBlockShadow},
    };
    for (const Case& c : cases) {
        fill_pattern();
        const auto before = screen_bytes();
        Window w(c.column, c.row, c.width, c.height);
        w.remove_style(0xFF);
        w.add_style(c.style);
        w.show();
        w.write(1, 1, "text");
        w.hide();
        EXPECT_TRUE(screen_equals(before)) << "style " << int(c.style) << " at " << c.column;
    }
}

TEST_F(WindowTest, ShadowsNeverLeaveTheScreen) {
    // A window against the right and bottom edges: its shadow would fall on
    // column 80 and row 25. On a linear screen those cells are the start of
    // the next row; they must stay untouched.
    for (std::uint8_t shadow : {AttrShadow, HalfBlockShadow}) {
        // Each pass paints and snapshots anew: without SaveUnder, hide puts nothing back and the
        // previous window would still be there.
        fill_pattern();
        const auto before = screen_bytes();
        Window w(61, 21, 20, 5);  // x 60..79, y 20..24
        w.remove_style(0xFF);
        w.add_style(shadow);
        w.show();
        for (int r = 0; r < 25; ++r) {
            for (int c = 0; c < 60; ++c) {
                ASSERT_EQ(cell(c, r), cell(before, c, r)) << c << "," << r;
            }
        }
        w.hide();
    }
}

// This shadow is one column wide, not two. 0xDF fills the upper half of a cell with the foreground
// colour and 0xDC the lower half; attr & 0xF0 makes that colour black and keeps the background, so
// 0x17 becomes 0x10. Beside the window, a blank with attr & 0x0F gets a black background: 0x17
// becomes 0x07.
TEST_F(WindowTest, HalfBlockShadowDarkensAHalfRowAndAColumn) {
    fill_pattern();
    const auto before = screen_bytes();
    auto old = [&](int c, int r) { return cell(before, c, r); };
    Window w(3, 2, 6, 4);  // x 2..7, y 1..4
    w.remove_style(0xFF);
    w.add_style(SaveUnder | HalfBlockShadow);
    w.show();
    for (int c = 3; c <= 8; ++c) {
        EXPECT_EQ(cell(c, 5), (Cell{0xDF, static_cast<std::uint8_t>(old(c, 5).attr & 0xF0)})) << c;
    }
    EXPECT_EQ(cell(2, 5), old(2, 5));
    EXPECT_EQ(cell(8, 1), (Cell{0xDC, static_cast<std::uint8_t>(old(8, 1).attr & 0xF0)}));
    for (int r = 2; r <= 4; ++r) {
        EXPECT_EQ(cell(8, r), (Cell{' ', static_cast<std::uint8_t>(old(8, r).attr & 0x0F)})) << r;
    }
    EXPECT_EQ(cell(9, 3), old(9, 3));
}

// The second show must keep the copy made by the first. Saving again would take the window's own
// cells for background, and hide would leave its picture behind.
TEST_F(WindowTest, ShowingAVisibleWindowRedrawsWithoutSavingAgain) {
    fill_pattern();
    const auto before = screen_bytes();
    Window w(10, 5, 12, 6);
    w.show();
    w.write(1, 1, "first");
    w.show();
    EXPECT_EQ(text_at(10, 5, 5), "     ");  // the redraw cleared the interior
    w.hide();
    EXPECT_TRUE(screen_equals(before));
}

// Position 30,12 puts the corner at 29,11. The move has to restore the old area and save the new
// one; the check of 9,4 covers the first, the comparison after hide the second.
TEST_F(WindowTest, MovingAVisibleWindowRestoresTheOldPlace) {
    fill_pattern();
    const auto before = screen_bytes();
    Window w(10, 5, 12, 6);
    w.show();
    w.move_to(30, 12);
    EXPECT_TRUE(w.is_visible());
    EXPECT_EQ(cell(29, 11).ch, 0xDB);
    EXPECT_EQ(cell(9, 4), cell(before, 9, 4));
    w.hide();
    EXPECT_TRUE(screen_equals(before));
}

// The window alone covers x 9 to 20. Adding the shadow brings in columns 21 and 22, which must be
// saved too, or their 0x07 would remain after hide.
TEST_F(WindowTest, StyleChangesOfAVisibleWindowSaveAgain) {
    fill_pattern();
    const auto before = screen_bytes();
    Window w(10, 5, 12, 6);
    w.remove_style(AttrShadow);
    w.show();
    w.add_style(AttrShadow);
    EXPECT_EQ(cell(21, 6).attr, 0x07);  // shadow column
    w.hide();
    EXPECT_TRUE(screen_equals(before));
}

TEST_F(WindowTest, WithoutSaveUnderHideLeavesTheCells) {
    Window w(1, 1, 5, 3);
    w.remove_style(SaveUnder);
    w.show();
    w.hide();
    EXPECT_FALSE(w.is_visible());
    EXPECT_EQ(cell(0, 0), (Cell{0xDB, 0x1F}));
}

TEST_F(WindowTest, DestroyingAVisibleWindowHidesIt) {
    fill_pattern();
    const auto before = screen_bytes();
    {
        Window w(20, 8, 15, 7);
        w.show();
    }
    EXPECT_TRUE(screen_equals(before));
}

// Windows a and b overlap in x 19 to 33, y 7 to 13, so b's saved copy holds part of a. Hiding a
// before b would bring those pieces back, hence last shown, first hidden.
TEST_F(WindowTest, NestedWindowsHiddenInReverseOrderRestoreEverything) {
    fill_pattern();
    const auto before = screen_bytes();
    Window a(5, 3, 30, 12);
    Window b(20, 8, 30, 10);
    Window c(70, 20, 15, 6);
    a.show();
    b.show();
    c.show();
    c.hide();
    b.hide();
    a.hide();
    EXPECT_TRUE(screen_equals(before));
}

TEST_F(WindowTest, SetFrameAndColoursRedrawAVisibleWindow) {
    Window w(1, 1, 6, 3);
    w.remove_style(0xFF);
    w.show();
    w.set_frame(single_line_frame);
    EXPECT_EQ(cell(0, 0).ch, 0xDA);
    EXPECT_EQ(cell(5, 2).ch, 0xD9);
    w.set_frame_attr(0x4E);
    EXPECT_EQ(cell(0, 0), (Cell{0xDA, 0x4E}));
    // The fill character is stored but never drawn.
    FrameChars odd = single_line_frame;
    odd[4] = '*';
    w.set_frame(odd);
    EXPECT_EQ(w.frame_chars()[4], '*');
    EXPECT_EQ(cell(2, 1), (Cell{' ', 0x17}));
    // Text colour changes do not redraw.
    w.set_text_attr(0x70);
    EXPECT_EQ(cell(2, 1).attr, 0x17);
}

// In a code, $ keeps that half of the window's text colour: @$4@ turns 0x17 into 0x14, and @$$@
// returns to 0x17. The result counts cells, not bytes of the string, so the codes add nothing to
// the 10.
TEST_F(WindowTest, WriteInterpretsColourCodesAndCountsTheTilde) {
    Window w(1, 1, 30, 3);
    w.remove_style(0xFF);
    w.show();
    EXPECT_EQ(w.write(1, 1, "@$4@F1@$$@ = ~Help"), 10);
    EXPECT_EQ(text_at(1, 1, 10), "F1 = ~Help");
    EXPECT_EQ(cell(1, 1).attr, 0x14);
    EXPECT_EQ(cell(2, 1).attr, 0x14);
    for (int c = 3; c <= 10; ++c)
        EXPECT_EQ(cell(c, 1).attr, 0x17) << c;
    EXPECT_EQ(w.text_attr(), 0x17);
}

// Both @Xhh and @hh@ are codes; a lower-case x, a G or a code cut off by the end of the string is
// shown as text. $ refers to the colour before the write, not to the latest code, so @$$@ after
// @X4E gives 0x17. A colour still in force at the end becomes the window's text colour, which is
// why each case uses a new window.
TEST_F(WindowTest, WriteTableOfMarkup) {
    struct Case {
        std::string text;
        std::string shown;
        std::uint8_t first_attr;
        std::uint8_t attr_after;
    };
    const Case cases[] = {
        {"@X1FHi", "Hi", 0x1F, 0x1F},     {"@1F@Hi", "Hi", 0x1F, 0x1F},
        {"@x1FHi", "@x1FHi", 0x17, 0x17}, {"@1G@Hi", "@1G@Hi", 0x17, 0x17},
        {"@X4$Hi", "Hi", 0x47, 0x47},     {"@X4EHi@$$@", "Hi", 0x4E, 0x17},
        {"Hi@1", "Hi@1", 0x17, 0x17},     {"@X$7<@X$Fend@X$7>", "<end>", 0x17, 0x17},
    };
    for (const Case& c : cases) {
        Window w(1, 1, 30, 3);
        w.remove_style(0xFF);
        w.show();
        EXPECT_EQ(w.write(1, 1, c.text), static_cast<int>(c.shown.size())) << c.text;
        EXPECT_EQ(text_at(1, 1, static_cast<int>(c.shown.size())), c.shown) << c.text;
        EXPECT_EQ(cell(1, 1).attr, c.first_attr) << c.text;
        EXPECT_EQ(w.text_attr(), c.attr_after) << c.text;
    }
}

// With the last argument true, codes are still recognised and removed but set no colour. A code
// takes two digits after the X, so ab is text although both could be hex digits.
TEST_F(WindowTest, PlainWriteDropsCodesAndIgnoresColours) {
    Window w(1, 1, 30, 3);
    w.remove_style(0xFF);
    w.show();
    EXPECT_EQ(w.write(1, 1, "@X4Fab@1E@c", true), 3);
    EXPECT_EQ(text_at(1, 1, 3), "abc");
    for (int c = 1; c <= 3; ++c)
        EXPECT_EQ(cell(c, 1).attr, 0x17);
    EXPECT_EQ(w.text_attr(), 0x17);
}

// Ten columns less two frame sides leave 8 cells; a start at column 5 leaves only columns 5 to 8.
TEST_F(WindowTest, WriteStopsAtTheInnerEdge) {
    Window w(1, 1, 10, 3);
    w.remove_style(0xFF);
    w.show();
    EXPECT_EQ(w.write(1, 1, "ABCDEFGHIJKLMNOPQRST"), 8);
    EXPECT_EQ(text_at(1, 1, 8), "ABCDEFGH");
    EXPECT_EQ(cell(9, 1), (Cell{0xDB, 0x1F}));  // the right frame stays
    // Starting further right leaves less room.
    EXPECT_EQ(w.write(5, 1, "abcdefgh"), 4);
    EXPECT_EQ(cell(9, 1).ch, 0xDB);
}

// A tab stands for 8 blanks, not for a jump to the next stop: 1 + 8 + 1 makes 10, where stops
// every 8 columns would give 9. The narrow window has 6 inner cells, so two blanks fit after abcd
// and the z is dropped.
TEST_F(WindowTest, TabsBecomeBlanksUpToTheLimit) {
    Window w(1, 1, 30, 3);
    w.remove_style(0xFF);
    w.show();
    EXPECT_EQ(w.write(1, 1, "a\tb"), 10);
    EXPECT_EQ(text_at(1, 1, 10), "a        b");

    // A tab near the edge writes only the blanks that fit.
    Window narrow(1, 5, 8, 3);
    narrow.remove_style(0xFF);
    narrow.show();
    EXPECT_EQ(narrow.write(1, 1, "abcd\tz"), 6);
    EXPECT_EQ(text_at(1, 5, 6), "abcd  ");
    EXPECT_EQ(cell(7, 5).ch, 0xDB);
}

// Column 1 means the first text cell. Without a left frame that is the window's own first column,
// so the text starts at screen column 0.
TEST_F(WindowTest, WithoutSideFramesTheTextUsesTheFullWidth) {
    fill_pattern();
    const Cell beyond = cell(10, 2);
    Window w(1, 3, 10, 1);
    w.remove_style(0xFF);
    w.set_frame(blank_frame);
    w.show();
    EXPECT_EQ(w.write(1, 0, "0123456789ABC"), 10);
    EXPECT_EQ(text_at(0, 2, 10), "0123456789");
    EXPECT_EQ(cell(0, 2).attr, 0x17);
    EXPECT_EQ(cell(10, 2), beyond);
}

TEST_F(WindowTest, WriteFormatFormatsThenWrites) {
    Window w(1, 1, 30, 3);
    w.remove_style(0xFF);
    w.show();
    EXPECT_EQ(w.write_format(1, 1, "%d-%s@X4E!", 42, "x"), 5);
    EXPECT_EQ(text_at(1, 1, 5), "42-x!");
    EXPECT_EQ(cell(5, 1).attr, 0x4E);
}

// With all sides drawn, the last column taken is 8 and the last row 4. A missing left side lowers
// the column limit to 7, and blank_frame lowers the limits to column 6 and row 2.
TEST_F(WindowTest, PutCharClippedKeepsOffBlankSides) {
    struct Case {
        FrameChars frame;
        int column, row;
        bool written;
    };
    FrameChars no_left = single_line_frame;
    no_left[3] = ' ';
    const Case cases[] = {
        {single_line_frame, 8, 1, true}, {single_line_frame, 9, 1, false},
        {single_line_frame, 1, 4, true}, {single_line_frame, 1, 5, false},
        {no_left, 7, 1, true},           {no_left, 8, 1, false},
        {blank_frame, 6, 2, true},       {blank_frame, 7, 2, false},
        {blank_frame, 1, 2, true},       {blank_frame, 1, 3, false},
    };
    for (const Case& c : cases) {
        // A star from an earlier case would count as written: the first case sets column 8, row 1,
        // which the sixth expects to stay empty.
        platform::clear_screen_cells();
        Window w(1, 1, 10, 5);
        w.set_frame(c.frame);
        w.put_char_clipped(c.column, c.row, '*');
        EXPECT_EQ(cell(c.column, c.row).ch == '*', c.written) << c.column << "," << c.row;
    }
}

// The second argument is an offset from the first text cell: 3 keeps columns 1 to 3 and clears 4
// to 8 in the current text colour. With blank sides, offset 0 is the window's first column and all
// ten cells are cleared.
TEST_F(WindowTest, ClearLineSparesTheSideFrames) {
    Window w(1, 1, 10, 3);
    w.remove_style(0xFF);
    w.show();
    w.write(1, 1, "XXXXXXXX");
    w.set_text_attr(0x4E);
    w.clear_line(1, 3);
    EXPECT_EQ(text_at(0, 1, 10), "\xDBXXX     \xDB");
    EXPECT_EQ(cell(4, 1), (Cell{' ', 0x4E}));
    EXPECT_EQ(cell(3, 1).attr, 0x17);
    EXPECT_EQ(cell(9, 1).attr, 0x1F);
    // A start at or past the end clears nothing.
    w.write(1, 1, "YYYYYYYY");
    w.clear_line(1, 8);
    EXPECT_EQ(text_at(1, 1, 8), "YYYYYYYY");

    w.set_frame(blank_frame);
    w.clear_line(1, 0);
    EXPECT_EQ(text_at(0, 1, 10), "          ");
}

// Zero picks the frame's top character, here 0xC4; another value is drawn itself. The rule spans
// columns 1 to 6 and leaves the text colour at 0x70.
TEST_F(WindowTest, DrawRuleUsesTheFrameColourAndTopCharacter) {
    Window w(1, 1, 8, 5);
    w.set_frame(single_line_frame);
    w.remove_style(0xFF);
    w.show();
    w.set_text_attr(0x70);
    w.draw_rule(2, 0);
    for (int c = 1; c <= 6; ++c)
        EXPECT_EQ(cell(c, 2), (Cell{0xC4, 0x1F})) << c;
    EXPECT_EQ(cell(0, 2).ch, 0xB3);
    EXPECT_EQ(w.text_attr(), 0x70);
    w.draw_rule(3, '=');
    EXPECT_EQ(cell(3, 3), (Cell{'=', 0x1F}));
}

// The window starts at 0,0, so -1,-1 lies before the first screen cell and row 25 behind the last.
// In a linear buffer both would be writes outside it.
TEST_F(WindowTest, PutCharOffTheScreenIsDropped) {
    fill_pattern();
    const auto before = screen_bytes();
    Window w(1, 1, 5, 3);
    w.put_char(-1, -1, '*');
    w.put_char(0, 25, '*');
    EXPECT_TRUE(screen_equals(before));
}

}  // namespace
}  // namespace zelmora
