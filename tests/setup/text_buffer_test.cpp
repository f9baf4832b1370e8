// The editing model under every field, and texts longer than a field holds.

#include <gtest/gtest.h>

#include <string>

#include "setup/text_buffer.h"
#include "tests/setup/field_fixture.h"

namespace zelmora {
namespace {

using testing::text_at;
using testing::type;

TEST(TextBuffer, SetTextGrowsToHoldALongerTextWhole) {
    TextBuffer text(80);
    const std::string hundred = std::string(99, 'x') + "y";
    text.set_text(hundred);
    EXPECT_EQ(text.length(), 100);
    EXPECT_EQ(text.cursor(), 100);
    EXPECT_EQ(text.buffer(), hundred);

    // An edit changes only what it edits.
    text.backspace();
    EXPECT_EQ(text.buffer(), std::string(99, 'x'));
    text.insert_char('z');
    EXPECT_EQ(text.buffer(), std::string(99, 'x') + "z");
    // The room is the text's: no more than it can be typed in.
    text.insert_char('w');
    EXPECT_EQ(text.length(), 100);
}

// Growth stops at 32,767 characters; a negative capacity holds nothing.
TEST(TextBuffer, CapacityStaysWithinZeroTo32767) {
    TextBuffer text(80);
    text.set_text(std::string(40'000, 'x'));
    EXPECT_EQ(text.capacity(), 32'767);
    EXPECT_EQ(text.length(), 32'767);
    EXPECT_EQ(text.cursor(), 32'767);
    text.word_left();
    EXPECT_EQ(text.cursor(), 0);
    text.word_right();
    EXPECT_EQ(text.cursor(), 32'767);

    EXPECT_EQ(TextBuffer(100'000).capacity(), 32'767);
    TextBuffer none(-5);
    EXPECT_EQ(none.capacity(), 0);
    none.insert_char('a');
    EXPECT_EQ(none.buffer(), "");
}

TEST(TextBuffer, CutToTheCapacityWhenKeepingWholeIsOff) {
    TextBuffer text(80);
    text.set_keeps_whole(false);
    text.set_text(std::string(100, 'x'));
    EXPECT_EQ(text.buffer(), std::string(80, 'x'));
}

TEST(TextBuffer, TrimmedTextTrimsTheStoredTextAndKeepsTheCursor) {
    TextBuffer text(20);
    text.set_text("abc \t\r\n");
    text.set_cursor(2);
    EXPECT_EQ(text.trimmed_text(), "abc");
    EXPECT_EQ(text.buffer(), "abc");
    EXPECT_EQ(text.cursor(), 2);
    EXPECT_EQ(text.length(), 3);

    text.set_text("abcdef   ");
    EXPECT_EQ(text.trimmed_text(), "abcdef");
    EXPECT_EQ(text.cursor(), 6);  // clamped to the new length
}

TEST(TextBuffer, SetCapacityKeepsWhatFitsWithTheCursorAtTheEnd) {
    TextBuffer text(10);
    text.set_text("abcdefgh");
    text.set_cursor(2);
    text.set_capacity(5);
    EXPECT_EQ(text.buffer(), "abcde");
    EXPECT_EQ(text.cursor(), 5);
    EXPECT_EQ(text.capacity(), 5);
    text.set_capacity(12);
    text.insert_chars("XYZ", 3);
    EXPECT_EQ(text.buffer(), "abcdeXYZ");
}

TEST(TextBuffer, InsertTakesOnlyWhatFits) {
    TextBuffer text(5);
    text.set_text("ab");
    text.home();
    text.insert_chars("123456", 6);
    EXPECT_EQ(text.buffer(), "123ab");
    EXPECT_EQ(text.cursor(), 0);
}

class LongValue : public testing::FieldTest {};

// A path loaded from the INI file goes back as it came unless it is edited.
TEST_F(LongValue, LoadedAndSavedBackWholeWhenUntouched) {
    std::string path = "/srv/bbs/";
    while (path.size() < 200)
        path += "subdirectory/";
    path.resize(200);

    // An INI field holds 255 characters: the whole value is in it.
    PathField roomy(22, 9, 255, 50);
    roomy.set_text(path);
    roomy.draw();
    EXPECT_EQ(roomy.length(), 200);
    EXPECT_EQ(roomy.trimmed_text(), path);

    // A field made for less holds it whole all the same: moving through it
    // changes nothing.
    PathField narrow(22, 10, 80, 50);
    narrow.set_text(path);
    narrow.draw();
    EXPECT_EQ(text_at(22, 9, 50), path.substr(150, 50));  // the end in view
    for (int k : {327, 333, 333, 335, 331})
        narrow.handle_key(k);
    // Typing into the full field inserts nothing, so changes nothing either.
    type(narrow, "X");
    narrow.draw();
    EXPECT_EQ(narrow.trimmed_text(), path);

    // Editing it at its end changes its end alone.
    narrow.handle_key(335);
    narrow.handle_key(8);
    EXPECT_EQ(narrow.trimmed_text(), path.substr(0, 199));
}

}  // namespace
}  // namespace zelmora
