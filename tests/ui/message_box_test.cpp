/*
 * Draws message and question boxes into the screen cells and checks them cell by cell, along with
 * the answer and the line written to standard error. Each test runs headless unless it says
 * otherwise: a pushed key stands in for the user, and a recording delay handler copies the screen
 * at each pause of a button flash. Many tests fill the screen with a pattern, copy it, and compare
 * the whole screen once the boxes are down, so a cell saved or restored wrongly shows up.
 */
#include "ui/message_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless.h"
#include "tests/ui/screen_fixture.h"
#include "ui/delay.h"
#include "ui/keyboard.h"
#include "ui/shadow_button.h"

namespace zelmora {
namespace {

using testing::cell;
using testing::Cell;
using testing::fill_pattern;
using testing::screen_bytes;
using testing::screen_equals;
using testing::text_at;

// Screens seen at each pause of a flash: the chosen button pressed, then
// released, with the box still up.
std::vector<std::vector<std::uint8_t>> g_pauses;
// Takes the place of the real delay and ignores its length, so a flash costs no time. As a plain
// function it has no fixture to write to, hence the global list.
void record_pause(int) {
    g_pauses.push_back(screen_bytes());
}

// Reads a recorded copy, not the live screen: by the time ask returns, the pressed button can be
// seen only in the copy.
Cell cell_of(const std::vector<std::uint8_t>& screen, int column, int row) {
    return testing::cell(screen, column, row);
}

// Adds headless mode, an empty keyboard and the recording delay handler to the blank screen of the
// base fixture, and undoes them in TearDown. GoogleTest's own names are written with a leading
// "::" in these tests, because plain "testing" finds zelmora::testing first.
class MessageBoxTest : public testing::ScreenTest {
  protected:
    void SetUp() override {
        testing::ScreenTest::SetUp();
        platform::force_headless(true);
        reset_keyboard();
        // The list is global and would otherwise still hold the pauses of the test before.
        g_pauses.clear();
        previous_delay_ = set_delay_handler(record_pause);
    }
    void TearDown() override {
        set_delay_handler(previous_delay_);
        reset_keyboard();
        platform::reset_headless();
        testing::ScreenTest::TearDown();
    }

    DelayHandler previous_delay_ = nullptr;
};

// Cells are 0-based: the box covers columns 20 to 55 and rows 8 to 13. The 18-character title
// starts at 20 + (36 - 18) / 2 = 29, and the 21-character message at 20 + 7 = 27, the odd blank
// going to the right.
TEST_F(MessageBoxTest, LayoutOfAMessage) {
    fill_pattern();
    const auto before = screen_bytes();
    MessageBox box;
    box.set_title("Command-line Error");
    box.set_message("Invalid parameter - %s", "Q");
    ::testing::internal::CaptureStderr();
    box.show();
    ::testing::internal::GetCapturedStderr();

    // 36 wide (30 + 6), 6 high, at 1-based column 21, row 9.
    EXPECT_EQ(box.x(), 20);
    EXPECT_EQ(box.y(), 8);
    EXPECT_EQ(box.width(), 36);
    EXPECT_EQ(box.height(), 6);
    EXPECT_EQ(cell(20, 8), (Cell{0xDA, 0x7F}));
    EXPECT_EQ(cell(21, 8), (Cell{0xC4, 0x7F}));
    EXPECT_EQ(cell(55, 8), (Cell{0xBF, 0x7F}));
    EXPECT_EQ(cell(20, 10), (Cell{0xB3, 0x7F}));
    EXPECT_EQ(cell(20, 13), (Cell{0xC0, 0x7F}));
    EXPECT_EQ(cell(55, 13), (Cell{0xD9, 0x7F}));

    // Title bar across the interior in yellow on red, the title centred.
    for (int c = 21; c <= 54; ++c)
        EXPECT_EQ(cell(c, 9).attr, 0x4E) << c;
    EXPECT_EQ(text_at(29, 9, 18), "Command-line Error");
    EXPECT_EQ(cell(28, 9).ch, ' ');
    // The message in white on grey, centred on row 3 of the box.
    EXPECT_EQ(text_at(27, 11, 21), "Invalid parameter - Q");
    EXPECT_EQ(cell(27, 11).attr, 0x7F);
    EXPECT_EQ(cell(47, 11).attr, 0x7F);
    // Blank interior differs from the blanks inside a text only by its attribute, so this shows
    // that the message starts at column 27 and no earlier.
    EXPECT_EQ(cell(26, 11), (Cell{' ', 0x70}));
    EXPECT_EQ(cell(30, 10), (Cell{' ', 0x70}));
    EXPECT_EQ(cell(30, 12), (Cell{' ', 0x70}));
    // Its shadow.
    EXPECT_EQ(cell(56, 9).attr, 0x07);
    // The shadow takes the two columns right of the box, 56 and 57, from one row below its top,
    // and the row under it, 14, from two columns in.
    EXPECT_EQ(cell(57, 13).attr, 0x07);
    EXPECT_EQ(cell(22, 14).attr, 0x07);
    EXPECT_EQ(cell(57, 14).attr, 0x07);

    box.hide();
    EXPECT_TRUE(screen_equals(before));
}

// The width is the longer visible text, at least 30, plus 6, and at most 80: 40 gives 46, 72 gives
// 78, and 79 would give 85 but is held at 80. The expected x values fit 38 less half the width,
// rounded down and not below 0: 36 gives 20, 37 gives 20 as well, 46 gives 15, and 78 would give
// -1 and becomes 0.
TEST_F(MessageBoxTest, WidthFollowsTheLongestVisibleText) {
    struct Case {
        std::string title;
        std::string message;
        int width;
        int x;
    };
    const Case cases[] = {
        {"", "", 36, 20},
        {std::string(40, 'T'), "short", 46, 15},
        // Colour codes do not count; a "~" does.
        {"@X4F" + std::string(40, 'T') + "@$$@", "", 46, 15},
        {std::string(39, 'T') + "~", "", 46, 15},
        {"", std::string(31, 'm'), 37, 20},
        // Wider texts are cut so that the box stays on the screen.
        {"", std::string(72, 'm'), 78, 0},
        {"", std::string(79, 'm'), 80, 0},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        MessageBox box;
        // The text goes in as an argument because set_title takes a format string.
        box.set_title("%s", c.title.c_str());
        box.set_message("%s", c.message.c_str());
        box.show();
        EXPECT_EQ(box.width(), c.width) << c.title << c.message;
        EXPECT_EQ(box.x(), c.x) << c.title << c.message;
        box.hide();
        ::testing::internal::GetCapturedStderr();
    }
}

TEST_F(MessageBoxTest, MarkupInTheTitleIsShownInColour) {
    ::testing::internal::CaptureStderr();
    MessageBox box;
    box.set_title("@$F@Big@$$@ ~Deal");
    box.show();
    // "Big ~Deal" is 9 visible characters in a 36-wide box: column 13.
    const int x = box.x() + 13;
    EXPECT_EQ(text_at(x, 9, 9), "Big ~Deal");
    // "$F" keeps the red background of the title bar, 4, and changes the foreground to F. "@$$@"
    // then returns to the title's own 0x4E, not to the colour of the code before it.
    EXPECT_EQ(cell(x, 9).attr, 0x4F);
    EXPECT_EQ(cell(x + 3, 9).attr, 0x4E);
    EXPECT_EQ(cell(x + 4, 9).ch, '~');
    box.hide();
    ::testing::internal::GetCapturedStderr();
}

// The path has 3 + 100 + 11 = 114 characters. An 80-wide box leaves 80 - 6 = 74 of them, from
// column 3 to 76, while message() and standard error keep the full text.
TEST_F(MessageBoxTest, LongTextIsCutOnTheScreenOnlyNeverOnStandardError) {
    // A long path in a fatal error: the screen shows what fits, the line on
    // standard error names all of it.
    const std::string path = "C:\\" + std::string(100, 'D') + "\\REMIND.MSG";
    ::testing::internal::CaptureStderr();
    MessageBox box;
    box.set_title("%d-%s", 7, std::string(90, 'y').c_str());
    box.set_message("%s", path.c_str());
    box.show();
    EXPECT_EQ(text_at(3, 11, 74), path.substr(0, 74));
    EXPECT_EQ(cell(79, 11).ch, 0xB3);
    box.hide();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "7-" + std::string(90, 'y') + ": " + path + "\n");
    EXPECT_EQ(box.message().size(), 114u);
}

// The message is cut exactly where "TAIL" begins. The blank at column 77 shows that no letter of
// it ran on towards the frame. A box that ends in column 79 has no columns left for the shadow at
// its right, and hiding it must still bring back every cell.
TEST_F(MessageBoxTest, WideMessageStaysInsideItsFrame) {
    fill_pattern();
    const auto before = screen_bytes();
    ::testing::internal::CaptureStderr();
    MessageBox box;
    box.set_message("%s", (std::string(74, 'm') + "TAIL").c_str());
    box.show();
    EXPECT_EQ(cell(0, 8).ch, 0xDA);
    EXPECT_EQ(cell(79, 8).ch, 0xBF);
    EXPECT_EQ(cell(79, 11).ch, 0xB3);
    EXPECT_EQ(text_at(3, 11, 74), std::string(74, 'm'));
    EXPECT_EQ(cell(77, 11), (Cell{' ', 0x70}));
    box.hide();
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(screen_equals(before));
}

// Changing a text while the box is up redraws it at once. Had a redraw or the second show saved
// the screen again, it would have saved the box itself, and the single hide would put that back
// instead of the pattern.
TEST_F(MessageBoxTest, RetitlingAVisibleBoxRewritesWithoutSavingAgain) {
    fill_pattern();
    const auto before = screen_bytes();
    ::testing::internal::CaptureStderr();
    MessageBox box;
    box.set_title("First");
    box.show();
    box.set_title("Second");
    // A 6-character title starts at (36 - 6) / 2 = 15 within the box; the 5-character message
    // below also rounds down to 15.
    EXPECT_EQ(text_at(box.x() + 15, 9, 6), "Second");
    box.set_message("Now %d", 3);
    EXPECT_EQ(text_at(box.x() + 15, 11, 5), "Now 3");
    box.show();
    box.hide();
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(screen_equals(before));
}

// Four calls give three lines: the second show has nothing new to say, while a new message in a
// visible box is reported at once under the same title.
TEST_F(MessageBoxTest, HeadlessEveryShownMessageGoesToStandardErrorOnce) {
    MessageBox box;
    box.set_title("Zelmora - Warning");
    box.set_message("Missing %s - Create new?", "C:\\BBS\\ZELMORA.INI");
    ::testing::internal::CaptureStderr();
    box.show();
    box.show();
    // The colour code is dropped and the escape byte becomes "?", so a terminal prints the rest
    // instead of acting on it.
    box.set_message("@X4Fbad\x1b[2Jname");
    // 9Bh is CSI to an eight-bit terminal, wherever it stands.
    box.set_message("csi\x9bn\x85zz");
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err,
              "Zelmora - Warning: Missing C:\\BBS\\ZELMORA.INI - Create new?\n"
              "Zelmora - Warning: bad?[2Jname\n"
              "Zelmora - Warning: csi?n?zz\n");
    box.hide();
}

// Only show and hide are called, as with headless off nothing here would answer for a missing key.
TEST_F(MessageBoxTest, NotHeadlessNothingGoesToStandardError) {
    platform::force_headless(false);
    MessageBox box;
    box.set_message("quiet");
    ::testing::internal::CaptureStderr();
    box.show();
    box.hide();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// With no title the line on standard error is the bare message, without a leading ": ". The second
// call uses the same box again after it was hidden.
TEST_F(MessageBoxTest, ShowAndWaitTakesAKeyAndPutsTheScreenBack) {
    fill_pattern();
    const auto before = screen_bytes();
    MessageBox box;
    box.set_message("Couldn't init API - check \"System Options\"");
    push_key('x');
    ::testing::internal::CaptureStderr();
    box.show_and_wait();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Couldn't init API - check \"System Options\"\n");
    EXPECT_FALSE(key_available());  // the key was taken
    EXPECT_FALSE(box.is_visible());
    EXPECT_TRUE(screen_equals(before));
    // Headless with no key it does not wait at all.
    ::testing::internal::CaptureStderr();
    box.show_and_wait();
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(screen_equals(before));
}

// Where the buttons of a question lie for a box at (x, y) of width w:
// 0-based face columns of the unpressed Yes and No buttons, on row y + 5.
struct ButtonPlaces {
    int yes;
    int no;
    int row;
};
// Yes starts at x + 2 = 22, No at x + 24 = 44, on row y + 5 = 12. These places fit only the
// 36-wide box, so questions that rely on them keep title and message within 30 visible characters.
ButtonPlaces places_for_default_box() {
    // A 36-wide, 8-high question box sits at x 20, y 7.
    return {22, 44, 12};
}

// Each key must give its answer and also flash the matching button, which the two recorded screens
// show: first pressed, then released.
TEST_F(MessageBoxTest, DecisionKeysAndTheFlashOfTheChosenButton) {
    struct Case {
        KeyCode key;
        bool said_yes;
        const char* name;
    };
    const Case cases[] = {
        {key::enter, true, "Enter"}, {'y', true, "y"},         {'Y', true, "Y"},
        {277, true, "Alt+Y"},        {'n', false, "n"},        {'N', false, "N"},
        {305, false, "Alt+N"},       {key::esc, false, "Esc"},
    };
    const ButtonPlaces at = places_for_default_box();
    for (const Case& c : cases) {
        fill_pattern();
        const auto before = screen_bytes();
        g_pauses.clear();
        // Only one key can be pushed back, so one left from the last round would make the push
        // below fail.
        reset_keyboard();
        MessageBox box;
        box.set_title("Zelmora - Keyboard timeout");
        box.set_message("Are you awake?");
        // Without this key the headless wait would time out and answer no, which the "no" cases
        // could not tell from a real answer.
        ASSERT_TRUE(push_key(c.key));
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(box.ask(20), c.said_yes) << c.name;
        ::testing::internal::GetCapturedStderr();

        // Must stop here on a wrong count, as both screens are indexed below.
        ASSERT_EQ(g_pauses.size(), 2u) << c.name;
        const auto& pressed = g_pauses[0];
        const auto& released = g_pauses[1];
        // The question box: 8 rows, its title on row 8.
        EXPECT_EQ(cell_of(pressed, 20, 7).ch, 0xDA) << c.name;
        EXPECT_EQ(cell_of(pressed, 20, 14).ch, 0xC0) << c.name;
        const int chosen = c.said_yes ? at.yes : at.no;
        const int other = c.said_yes ? at.no : at.yes;
        // Pressed: one column to the right with the focus markers; the
        // other button stays raised without them.
        EXPECT_EQ(cell_of(pressed, chosen + 1, at.row), (Cell{0x10, 0x4C})) << c.name;
        // The pressed face has moved off its first column, which shows the grey of the box again;
        // only the background half is compared.
        EXPECT_EQ(cell_of(pressed, chosen, at.row).attr & 0xF0, 0x70) << c.name;
        EXPECT_EQ(cell_of(pressed, other, at.row), (Cell{' ', 0x4C})) << c.name;
        EXPECT_EQ(cell_of(released, chosen, at.row), (Cell{0x10, 0x4C})) << c.name;
        box.hide();
        EXPECT_TRUE(screen_equals(before)) << c.name;
    }
}

// The answer is 'n', so the second recorded screen shows both looks at once: Yes raised without
// focus and No with the markers at both ends of its face.
TEST_F(MessageBoxTest, QuestionLayout) {
    push_key('n');
    MessageBox box;
    box.set_message("Are you sure?");
    ::testing::internal::CaptureStderr();
    box.ask(10);
    ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(g_pauses.size(), 2u);
    const auto& s = g_pauses[1];  // released again, box still up
    // Yes: face on row 12 from column 22, 9 wide; top edge row 11, shadow
    // in column 31.
    EXPECT_EQ(cell_of(s, 22, 12), (Cell{' ', 0x4C}));
    // Three blanks come before each word: 22 + 3 = 25 for the Y here, 44 + 3 = 47 for the N below.
    EXPECT_EQ(cell_of(s, 25, 12), (Cell{'Y', 0x4E}));
    EXPECT_EQ(cell_of(s, 26, 12), (Cell{'e', 0x4F}));
    EXPECT_EQ(cell_of(s, 30, 12), (Cell{' ', 0x4C}));
    EXPECT_EQ(cell_of(s, 22, 11), (Cell{0xDC, 0x74}));
    EXPECT_EQ(cell_of(s, 23, 13), (Cell{0xDF, 0x04}));
    EXPECT_EQ(cell_of(s, 31, 12), (Cell{' ', 0x00}));
    // No: face from column 44, 8 wide, focused after the answer.
    EXPECT_EQ(cell_of(s, 44, 12), (Cell{0x10, 0x4C}));
    EXPECT_EQ(cell_of(s, 47, 12), (Cell{'N', 0x4E}));
    EXPECT_EQ(cell_of(s, 51, 12), (Cell{0x11, 0x4C}));
    EXPECT_EQ(cell_of(s, 52, 13), (Cell{' ', 0x00}));
    // The message centred on row 3 of the box, the bottom frame on row 7.
    EXPECT_EQ(cell_of(s, 31, 10), (Cell{'A', 0x7F}));
    EXPECT_EQ(cell_of(s, 43, 10), (Cell{'?', 0x7F}));
    EXPECT_EQ(cell_of(s, 20, 14).ch, 0xC0);
    EXPECT_EQ(cell_of(s, 55, 14).ch, 0xD9);
}

// No key is pushed, so the wait returns 0 at once and that counts as no. The No button is still
// flashed: its pressed face starts at 44 + 1 = 45.
TEST_F(MessageBoxTest, HeadlessTimeOutAnswersNoAtOnceWithNoFlashed) {
    MessageBox box;
    box.set_message("Missing ZELMORA.INI - Create?");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(box.ask(5));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Missing ZELMORA.INI - Create?\n");
    ASSERT_EQ(g_pauses.size(), 2u);
    EXPECT_EQ(cell_of(g_pauses[0], 45, 12), (Cell{0x10, 0x4C}));
}

// The key is pushed before the box exists, so ask must not empty the keyboard before it reads.
TEST_F(MessageBoxTest, TypedAheadKeyIsTheFirstAnswer) {
    push_key('Y');
    MessageBox box;
    box.set_message("Are you sure?");
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(box.ask(10));
    ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(key_available());
}

// Each element saves the cells it covers and puts them back when hidden, so they must go in the
// reverse of the order they came. Hiding one out of turn would bring back parts of another.
TEST_F(MessageBoxTest, AMixOfWindowsButtonsAndBoxesHiddenInReverseOrder) {
    fill_pattern();
    const auto before = screen_bytes();
    ::testing::internal::CaptureStderr();
    {
        Window back(2, 2, 60, 20);
        back.show();
        back.write(1, 1, "@X4Ebehind");
        // Taken before the button appears: this is what must be left once everything above the
        // window is gone.
        const auto with_back = screen_bytes();
        ShadowButton button(10, 15, "  ~Test  ");
        button.show();
        button.press();
        button.release();
        MessageBox box;
        box.set_message("over everything");
        box.show();
        push_key(key::esc);
        MessageBox question;
        question.set_message("Are you sure?");
        // ask takes its own box down. The question is never hidden by hand, yet the screen must
        // match with_back while it still exists.
        EXPECT_FALSE(question.ask(10));
        box.hide();
        // Hidden while pressed, with its face moved, the button must still clear every cell it
        // touched.
        button.press();
        button.hide();
        EXPECT_TRUE(screen_equals(with_back));
        back.hide();
    }
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(screen_equals(before));
}

}  // namespace
}  // namespace zelmora
