// The text viewer as the sysop sees it: which lines are on which rows after
// each key, the end marker, colours and files that cannot be shown.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "setup/text_viewer.h"
#include "tests/setup/viewer_fixture.h"

namespace zelmora {
namespace {

using testing::cell;
using testing::Cell;
using testing::row_text;

constexpr int k_home = 327, k_up = 328, k_page_up = 329, k_end = 335, k_down = 336,
              k_page_down = 337;

class TemplateViewer : public testing::ViewerTest {
  protected:
    // Built as the setup screen builds it: the whole screen, 23 rows of 78.
    TextViewer viewer{80, 25};

    void SetUp() override {
        ViewerTest::SetUp();
        // The colours the setup screen gives it.
        viewer.set_text_colour(0x07);
        viewer.set_frame_colour(0x0F);
    }

    // "line a" on row 1 (screen row 1) to "line b" on row b - a + 1.
    void expect_lines(int first, int last) {
        for (int i = first; i <= last; ++i)
            EXPECT_EQ(row_text(i - first + 1), "line " + std::to_string(i));
    }
};

TEST_F(TemplateViewer, TenLinesThenTheEndMarker) {
    viewer.open_file(numbered_file("TEN.TXT", 10));
    expect_lines(1, 10);
    EXPECT_EQ(row_text(11), "<end-of-file>");
    // Brackets and hyphens grey, words white, on the window's background.
    EXPECT_EQ(cell(1, 11), (Cell{'<', 0x07}));
    EXPECT_EQ(cell(2, 11), (Cell{'e', 0x0F}));
    EXPECT_EQ(cell(5, 11), (Cell{'-', 0x07}));
    EXPECT_EQ(row_text(12), "");

    const std::vector<std::uint8_t> shown = testing::screen_bytes();
    for (int k : {k_down, k_page_down, k_end}) {
        EXPECT_EQ(viewer.handle_key(k), 0);
        EXPECT_TRUE(testing::screen_equals(shown)) << "after key " << k;
        EXPECT_EQ(viewer.top(), 0u);
    }
}

TEST_F(TemplateViewer, HundredLinesEndDownAndPageUp) {
    viewer.open_file(numbered_file("HUNDRED.TXT", 100));
    expect_lines(1, 23);
    viewer.handle_key(k_end);
    expect_lines(78, 100);
    // The last page is full: no end marker anywhere.
    viewer.handle_key(k_down);
    expect_lines(78, 100);
    viewer.handle_key(k_page_up);
    expect_lines(55, 77);
    viewer.handle_key(k_up);
    expect_lines(54, 76);
    viewer.handle_key(k_page_down);
    expect_lines(77, 99);
    viewer.handle_key(k_home);
    expect_lines(1, 23);
}

TEST_F(TemplateViewer, DownScrollsOneLineAtATime) {
    viewer.open_file(numbered_file("THIRTY.TXT", 30));
    viewer.handle_key(k_down);
    expect_lines(2, 24);
    viewer.handle_key(k_up);
    expect_lines(1, 23);
    viewer.handle_key(k_up);
    expect_lines(1, 23);
}

TEST_F(TemplateViewer, EmptyFileShowsOnlyTheEndMarker) {
    viewer.open_file(file("EMPTY.TXT", ""));
    EXPECT_EQ(viewer.line_count(), 0u);
    EXPECT_EQ(row_text(1), "<end-of-file>");
    EXPECT_EQ(row_text(2), "");
    for (int k : {k_down, k_end, k_page_down, k_up, k_page_up})
        viewer.handle_key(k);
    EXPECT_EQ(row_text(1), "<end-of-file>");
}

TEST_F(TemplateViewer, ALongLineCountsAsPiecesCutToTheWidth) {
    std::string line;
    for (int i = 0; i < 2000; ++i)
        line += static_cast<char>('A' + i % 26);
    viewer.open_file(file("LONG.TXT", line + "\r\nnext\r\n"));
    // 1023 characters, 977, then the next line.
    EXPECT_EQ(viewer.line_count(), 3u);
    EXPECT_EQ(row_text(1), line.substr(0, 78));
    EXPECT_EQ(row_text(2), line.substr(1023, 78));
    EXPECT_EQ(row_text(3), "next");
    // The frame's right side is still there.
    EXPECT_EQ(cell(79, 1).ch, 0xDB);
}

TEST_F(TemplateViewer, ColourCarriesIntoTheLinesAfter) {
    std::string bytes = "@X1FBright on blue\r\nplain\r\n";
    for (int i = 3; i <= 30; ++i)
        bytes += "more " + std::to_string(i) + "\r\n";
    bytes += "@X4Ered from here\r\n";
    for (int i = 32; i <= 60; ++i)
        bytes += "rest " + std::to_string(i) + "\r\n";
    viewer.open_file(file("COLOUR.TXT", bytes));

    EXPECT_EQ(row_text(1), "Bright on blue");
    EXPECT_EQ(cell(1, 1), (Cell{'B', 0x1F}));
    EXPECT_EQ(cell(1, 2), (Cell{'p', 0x1F}));
    // The cleared rest of a row takes the colour too.
    EXPECT_EQ(cell(40, 2), (Cell{' ', 0x1F}));

    // A line shows the colours it has in the file, however it was reached.
    viewer.handle_key(k_end);
    EXPECT_EQ(cell(1, 1).attr, 0x4E);  // line 38, below the red code
    viewer.handle_key(k_home);
    EXPECT_EQ(cell(1, 2), (Cell{'p', 0x1F}));
    for (int i = 0; i < 25; ++i)
        viewer.handle_key(k_down);
    // Line 26 on row 1, set blue by line 1 far above the page.
    EXPECT_EQ(row_text(1), "more 26");
    EXPECT_EQ(cell(1, 1).attr, 0x1F);
}

TEST_F(TemplateViewer, ACodePastTheVisiblePartStillColoursTheNextLine) {
    // As on a caller's terminal, the code takes effect though its place on
    // the row is past the window's edge.
    viewer.open_file(file("WIDE.TXT", std::string(90, '-') + "@X4Eafter\r\nnext\r\n"));
    EXPECT_EQ(cell(78, 1), (Cell{'-', 0x07}));
    EXPECT_EQ(cell(1, 2), (Cell{'n', 0x4E}));
}

TEST_F(TemplateViewer, MissingFileShowsOneLineAndAnEmptyDocument) {
    // A directory name long enough that the line must be cut, wherever the
    // temporary directory is.
    const std::string name = dir().path(std::string(70, 'D') + "/NOSUCH.TXT");
    viewer.open_file(name);
    EXPECT_FALSE(viewer.is_open());
    EXPECT_EQ(viewer.line_count(), 0u);
    // The name is cut from its start to leave room for the reason.
    const std::string shown = row_text(1);
    EXPECT_EQ(shown.size(), 78u);
    EXPECT_EQ(shown.substr(0, 19), "Unable to open: ...");
    EXPECT_TRUE(shown.ends_with("/NOSUCH.TXT (No such file or directory)")) << shown;
    EXPECT_EQ(row_text(2), "<end-of-file>");
    for (int k : {k_down, k_end, k_page_down})
        EXPECT_EQ(viewer.handle_key(k), 0);
    EXPECT_EQ(row_text(2), "<end-of-file>");
    EXPECT_EQ(row_text(3), "");
}

TEST_F(TemplateViewer, AShortNameIsShownWhole) {
    viewer.open_file("NOSUCH.TXT");
    EXPECT_EQ(row_text(1), "Unable to open: NOSUCH.TXT (No such file or directory)");
}

TEST_F(TemplateViewer, DirectoryShowsOneLineAndAnEmptyDocument) {
    const std::string name = dir() / "TEMPLATES";
    std::filesystem::create_directory(name);
    viewer.open_file(name);
    EXPECT_FALSE(viewer.is_open());
    EXPECT_TRUE(row_text(1).ends_with("/TEMPLATES (it is a directory)")) << row_text(1);
    EXPECT_EQ(row_text(2), "<end-of-file>");
}

// A FIFO would have held the setup program at its open until something
// wrote to it.
TEST_F(TemplateViewer, AFifoIsRefusedAtOnceWithWhatItIs) {
    const std::string name = dir() / "PIPE.ANS";
    ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
    viewer.open_file(name);
    EXPECT_FALSE(viewer.is_open());
    EXPECT_TRUE(row_text(1).ends_with("/PIPE.ANS (a FIFO, not a file)")) << row_text(1);
    EXPECT_EQ(row_text(2), "<end-of-file>");
}

TEST_F(TemplateViewer, TheTopLineStaysFromOneFileToTheNext) {
    viewer.open_file(numbered_file("HUNDRED.TXT", 100));
    for (int i = 0; i < 2; ++i)
        viewer.handle_key(k_page_down);
    ASSERT_EQ(viewer.top(), 46u);
    viewer.close_file();
    viewer.open_file(numbered_file("TEN.TXT", 10));
    EXPECT_EQ(row_text(1), "<end-of-file>");
    viewer.handle_key(k_up);
    EXPECT_EQ(viewer.top(), 45u);
    viewer.handle_key(k_home);
    expect_lines(1, 10);
}

TEST_F(TemplateViewer, UnusedKeysComeBackAndClosingPutsTheScreenBack) {
    testing::fill_pattern();
    const std::vector<std::uint8_t> before = testing::screen_bytes();
    viewer.open_file(numbered_file("TEN.TXT", 10));
    for (int k : {27, 13, int{'x'}, 315})
        EXPECT_EQ(viewer.handle_key(k), k);
    viewer.close_file();
    EXPECT_FALSE(viewer.is_visible());
    EXPECT_TRUE(testing::screen_equals(before));
}

TEST(ScrollState, PageRulesOnAShortAndALongDocument) {
    ScrollState s(23);
    s.page_down();  // nothing to scroll
    EXPECT_EQ(s.top(), 0u);
    s.add_lines(10);
    s.go_bottom();
    EXPECT_EQ(s.top(), 0u);
    EXPECT_EQ(s.cursor_row(), 9);
    s.add_lines(90);
    s.go_bottom();
    EXPECT_EQ(s.top(), 77u);
    EXPECT_EQ(s.cursor_row(), 22);
    EXPECT_EQ(s.current_line(), 99u);
    s.page_up();
    EXPECT_EQ(s.top(), 54u);
    s.go_top();
    s.page_down();
    EXPECT_EQ(s.top(), 23u);
    s.remove_lines(1000);
    EXPECT_EQ(s.line_count(), 0u);
}

}  // namespace
}  // namespace zelmora
