// Edit fields as the sysop sees them on the screen: the cells of the arrows,
// the text and the fill, and where the cursor stands.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/setup/field_fixture.h"

namespace zelmora {
namespace {

using testing::cell;
using testing::Cell;
using testing::text_at;
using testing::type;

// Drives edit fields through set_text, typed keys and the setters, then reads back the buffer, the
// screen cells and the screen cursor. Keys change the text and cursor position, and the tests call
// draw before they look at the screen. A field's column and row count from 1 and name its left
// arrow cell, while cell and text_at count from 0, so a field at column 10, row 5 starts at cell
// (9, 4). handle_key gives 0 for a key it used and the key itself for one it did not. The screen
// and its cursor are shared state, which the fixture resets around each test.
class EditFieldScreen : public testing::FieldTest {};

// Keys as the keyboard layer delivers them.
constexpr int k_backspace = 8, k_ctrl_t = 20, k_ctrl_y = 25, k_home = 327, k_left = 331,
              k_right = 333, k_end = 335, k_ins = 338, k_del = 339, k_ctrl_left = 371,
              k_ctrl_right = 372, k_ctrl_end = 373, k_ctrl_home = 375;

TEST_F(EditFieldScreen, TypedTextFillDotsArrowsAndCursor) {
    // Left arrow cell at column 10, text cells 11-16, right arrow cell 17.
    EditField field(10, 5, 20, 6);
    type(field, "abc");
    field.draw();

    EXPECT_EQ(cell(9, 4), (Cell{' ', 0x1E}));
    EXPECT_EQ(cell(10, 4), (Cell{'a', 0x1F}));
    EXPECT_EQ(cell(11, 4), (Cell{'b', 0x1F}));
    EXPECT_EQ(cell(12, 4), (Cell{'c', 0x1F}));
    // Six text cells less three typed characters leave three fill cells, which have a colour of
    // their own.
    for (int c = 13; c <= 15; ++c)
        EXPECT_EQ(cell(c, 4), (Cell{0xFA, 0x19})) << "column " << c;
    EXPECT_EQ(cell(16, 4), (Cell{' ', 0x1E}));
    // The cells either side of the field are untouched.
    EXPECT_EQ(cell(8, 4), (Cell{' ', 0x07}));
    EXPECT_EQ(cell(17, 4), (Cell{' ', 0x07}));
    // After the third character: 1-based column 14.
    EXPECT_EQ(platform::cursor_column(), 14);
    EXPECT_EQ(platform::cursor_row(), 5);
}

TEST_F(EditFieldScreen, InsertAndOverwrite) {
    EditField field(1, 1, 20, 10);
    field.set_text("abcd");
    field.handle_key(k_home);
    field.handle_key(k_right);
    // A new field starts in insert mode, so X goes in before the b and pushes it right.
    type(field, "X");
    EXPECT_EQ(field.buffer(), "aXbcd");
    EXPECT_EQ(field.handle_key(k_ins), 0);
    EXPECT_FALSE(field.insert_mode());
    // Now Y replaces the b under the cursor and moves the cursor from 2 to 3.
    type(field, "Y");
    EXPECT_EQ(field.buffer(), "aXYcd");
    EXPECT_EQ(field.cursor(), 3);
    // Overwriting at the end appends.
    field.handle_key(k_end);
    type(field, "Z");
    EXPECT_EQ(field.buffer(), "aXYcdZ");
    field.draw();
    // Text starts at cell 1, because the left arrow has cell 0 even when it is blank.
    EXPECT_EQ(text_at(1, 0, 6), "aXYcdZ");
}

struct KeyCase {
    const char* name;
    const char* text;
    int cursor;  // before the keys
    std::vector<int> keys;
    const char* expected;
    int expected_cursor;
};

// Lets Google Test print the case's name in a failure message instead of the raw bytes of the
// struct.
std::ostream& operator<<(std::ostream& out, const KeyCase& c) {
    return out << c.name;
}

// Takes the parameter through WithParamInterface because FieldTest already is a test fixture. The
// leading :: matters: inside zelmora, plain testing means zelmora::testing.
class EditingKeys : public testing::FieldTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(EditingKeys, ChangeTextAndCursor) {
    const KeyCase& c = GetParam();
    EditField field(1, 1, 20, 20);
    field.set_text(c.text);
    field.set_cursor(c.cursor);
    // A key that finds nothing to do, such as Backspace at the start, still counts as used and
    // gives 0.
    for (int k : c.keys)
        EXPECT_EQ(field.handle_key(k), 0) << "key " << k;
    EXPECT_EQ(field.buffer(), c.expected);
    EXPECT_EQ(field.cursor(), c.expected_cursor);
}

// The word cases show that '.' ends a word just as a space does: from 0 in "foo.bar baz",
// Ctrl-Right stops at 4, on the b of bar, and Ctrl-T deletes "foo." with its dot. The names become
// part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditingKeys,
    ::testing::Values(
        KeyCase{"HomeThenDel", "hello", 3, {k_home, k_del}, "ello", 0},
        KeyCase{"EndThenBackspace", "hello", 1, {k_end, k_backspace}, "hell", 4},
        KeyCase{"BackspaceAtStart", "hello", 0, {k_backspace}, "hello", 0},
        KeyCase{"DelAtEnd", "hello", 5, {k_del}, "hello", 5},
        KeyCase{"LeftAtStartRightAtEnd", "ab", 0, {k_left, k_end, k_right}, "ab", 2},
        KeyCase{"CtrlRightStopsAtNextWord", "foo.bar baz", 0, {k_ctrl_right}, "foo.bar baz", 4},
        KeyCase{"CtrlLeftStopsAtWordStart", "foo.bar baz", 11, {k_ctrl_left}, "foo.bar baz", 8},
        KeyCase{"CtrlTDeletesToNextWord", "foo.bar baz", 0, {k_ctrl_t}, "bar baz", 0},
        KeyCase{"CtrlYClears", "foo", 2, {k_ctrl_y}, "", 0},
        KeyCase{"CtrlEndDeletesToTheEnd", "abcdefg", 4, {k_ctrl_end}, "abcd", 4},
        KeyCase{"CtrlHomeDeletesBeforeCursor", "abcdefg", 4, {k_ctrl_home}, "efg", 0}),
    [](const ::testing::TestParamInfo<KeyCase>& test) { return std::string(test.param.name); });

// Capacity and width are both 4, so "abcd" leaves no room.
TEST_F(EditFieldScreen, TypingIntoAFullText) {
    EditField field(1, 1, 4, 4);
    field.set_text("abcd");
    field.set_cursor(1);
    type(field, "X");
    EXPECT_EQ(field.buffer(), "abcd");
    EXPECT_EQ(field.cursor(), 2);  // moved on, nothing inserted

    field.set_insert_mode(false);
    // Overwriting needs no room: the cursor stands at 2, so Y replaces the c.
    type(field, "Y");
    EXPECT_EQ(field.buffer(), "abYd");
    field.handle_key(k_end);
    // At the end there is no character to replace, and the full text cannot grow, so Z is dropped.
    // With room left it would be appended, as in InsertAndOverwrite.
    type(field, "Z");
    EXPECT_EQ(field.buffer(), "abYd");
    EXPECT_EQ(field.cursor(), 4);
}

// A returned key tells the caller that the field did nothing with it. 0xE9 shows that a character
// beyond ASCII is refused too, not put into the text.
TEST_F(EditFieldScreen, OtherKeysAreReturnedUnused) {
    EditField field(1, 1, 10, 10);
    field.set_text("abc");
    for (int k : {13, 27, 9, 315, 328, 336, 0xE9}) {
        EXPECT_EQ(field.handle_key(k), k);
    }
    EXPECT_EQ(field.buffer(), "abc");
}

TEST_F(EditFieldScreen, ScrollsWithTheCursorAndShowsArrows) {
    // Width 2, capacity 4 at column 5: arrows at columns 5 and 8.
    EditField field(5, 3, 4, 2);
    // Two characters fill the width, and the cursor after them rests on the right arrow cell, so
    // nothing scrolls yet.
    type(field, "12");
    field.draw();
    EXPECT_EQ(text_at(4, 2, 4), " 12 ");
    EXPECT_EQ(platform::cursor_column(), 8);  // on the right arrow cell

    // The cursor at 3 no longer fits, so the view moves on by one: "23" shows, and the left arrow
    // marks the hidden 1.
    type(field, "3");
    field.draw();
    EXPECT_EQ(cell(4, 2), (Cell{0x11, 0x1E}));
    EXPECT_EQ(text_at(5, 2, 2), "23");
    EXPECT_EQ(cell(7, 2), (Cell{' ', 0x1E}));
    EXPECT_EQ(platform::cursor_column(), 8);

    // Home scrolls back to the first character; now the 3 is hidden and the right arrow lights up
    // instead.
    field.handle_key(k_home);
    field.draw();
    EXPECT_EQ(text_at(4, 2, 4), " 12\x10");
    EXPECT_EQ(cell(7, 2), (Cell{0x10, 0x1E}));
    EXPECT_EQ(platform::cursor_column(), 6);
}

TEST_F(EditFieldScreen, HidingPutsBackTheScreenUnderBothArrows) {
    // On a blank screen, cells wrongly left blank would go unnoticed; a pattern shows them.
    testing::fill_pattern();
    const std::vector<std::uint8_t> before = testing::screen_bytes();
    {
        PathField field(30, 10, 40, 20);
        field.set_text("C:\\TRIBBS\\");
        field.draw();
        // The left arrow is at column 30, the 20 text cells at 31 to 50, and the right arrow at
        // 51, which is cell 50.
        EXPECT_EQ(cell(50, 9), (Cell{' ', 0x1E}));  // right arrow cell
        field.hide();
        EXPECT_TRUE(testing::screen_equals(before));
        // Drawn again so that the field is still shown when the scope ends and its destructor has
        // something to put back.
        field.draw();
    }
    // Destroying a shown field hides it too.
    EXPECT_TRUE(testing::screen_equals(before));
}

TEST_F(EditFieldScreen, DestroyingPutsTheScreenCursorBack) {
    platform::set_cursor_position(33, 12);
    {
        EditField field(1, 20, 10, 10);
        type(field, "abc");
        field.draw();
        // Column 1, plus one for the arrow cell, plus three characters typed.
        EXPECT_EQ(platform::cursor_column(), 5);
        EXPECT_EQ(platform::cursor_row(), 20);
    }
    EXPECT_EQ(platform::cursor_column(), 33);
    EXPECT_EQ(platform::cursor_row(), 12);
}

TEST_F(EditFieldScreen, ColourSettersRedrawAShownField) {
    EditField field(1, 1, 10, 4);
    field.set_text("ab");
    field.draw();
    // No draw follows: the setter itself repaints. The background is the high half of the
    // attribute, so 0x1F, 0x19 and 0x1E become 0x4F, 0x49 and 0x4E with their foregrounds kept.
    field.set_background(4);
    EXPECT_EQ(cell(1, 0), (Cell{'a', 0x4F}));
    EXPECT_EQ(cell(3, 0), (Cell{0xFA, 0x49}));
    EXPECT_EQ(cell(0, 0).attr, 0x4E);
    field.set_fill_char('_');
    EXPECT_EQ(cell(4, 0), (Cell{'_', 0x49}));
}

TEST_F(EditFieldScreen, SetWidthAndMoveKeepTheFieldShown) {
    // A field that keeps the screen under it puts it back at the old place.
    PathField field(10, 5, 20, 10);
    field.set_text("hello");
    field.draw();
    // Keeps the cursor in view: at 5 of "hello" the three cells start at the first l.
    field.set_width(3);
    EXPECT_TRUE(field.is_visible());
    // Cursor at 5 in three cells: "llo" with the left arrow.
    EXPECT_EQ(text_at(9, 4, 5), "\x11llo ");
    // The five cells checked at the old place are the three of text and both arrow cells, all
    // blank again.
    field.move_to(20, 6);
    EXPECT_EQ(text_at(9, 4, 5), "     ");
    EXPECT_EQ(text_at(20, 5, 3), "llo");
    EXPECT_EQ(field.column(), 20);
    EXPECT_EQ(field.row(), 6);
}

}  // namespace
}  // namespace zelmora
