// The sample @-code bulletins as the sysop sees them with Alt-V: the files a
// real run on the demo board writes, opened in the template viewer. The box
// must stand square, every @X code must become its colour, and no code may
// be left on the screen as text.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "setup/text_viewer.h"
#include "tests/run/run_board.h"
#include "tests/setup/viewer_fixture.h"
#include "tools/demo_bbs.h"

namespace zelmora {
namespace {

namespace fs = std::filesystem;
using testing::cell;
using testing::Cell;
using testing::text_at;

class SampleBbsBulletins : public testing::ViewerTest {
  protected:
    TextViewer viewer{80, 25};

    void SetUp() override {
        ViewerTest::SetUp();
        board_.description = bbsgen::demo_description(run_test::board_day);
        board_.write();
        board_.install_sample_templates();
        const auto run = board_.run({"C:\\ZELMORA\\ZELMORA.INI"});
        ASSERT_EQ(run.exit_code, 0) << run.err;
        viewer.set_text_colour(0x07);
        viewer.set_frame_colour(0x0F);
    }

    run_test::RunBoard board_;
};

// The box of the sample bulletins on the screen: its text lines start on
// screen row 1 and column 1, so the box's corners are in columns 2 and 73.
void expect_box(int bottom, std::uint8_t colour) {
    EXPECT_EQ(text_at(2, 2, 72), "\xDA" + std::string(70, '\xC4') + "\xBF");
    EXPECT_EQ(text_at(2, 4, 72), "\xC3" + std::string(70, '\xC4') + "\xB4");
    EXPECT_EQ(text_at(2, bottom, 72), "\xC0" + std::string(70, '\xC4') + "\xD9");
    for (int row = 2; row <= bottom; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        if (row != 2 && row != 4 && row != bottom) {
            EXPECT_EQ(cell(2, row), (Cell{0xB3, colour}));
            EXPECT_EQ(cell(73, row), (Cell{0xB3, colour}));
        }
        EXPECT_EQ(cell(2, row).attr, colour);
        EXPECT_EQ(cell(73, row).attr, colour);
        EXPECT_EQ(text_at(74, row, 5), std::string(5, ' '));
    }
    // The viewer's own frame is whole on both sides.
    for (int row = 1; row <= 23; ++row) {
        EXPECT_EQ(cell(0, row).ch, 0xDB) << "row " << row;
        EXPECT_EQ(cell(79, row).ch, 0xDB) << "row " << row;
    }
}

// No @X code, nor any other @-code of the template, is left as text in the
// bulletin's box (the trailer's @MORE@ below it is the BBS's pause, which
// the viewer shows as it stands).
void expect_no_codes(int bottom) {
    for (int row = 1; row <= bottom + 2; ++row) {
        const std::string text = text_at(1, row, 78);
        EXPECT_EQ(text.find("@X"), std::string::npos) << "row " << row << ": " << text;
        EXPECT_EQ(text.find('@'), std::string::npos) << "row " << row << ": " << text;
    }
}

void expect_run(int column, int row, const std::string& text, std::uint8_t colour) {
    EXPECT_EQ(text_at(column, row, static_cast<int>(text.size())), text) << "row " << row;
    for (int c = column; c < column + static_cast<int>(text.size()); ++c)
        EXPECT_EQ(cell(c, row).attr, colour) << "row " << row << " column " << c;
}

// Bob Baker (record 3), warned today: the reminder in light blue.
TEST_F(SampleBbsBulletins, TheReminderShowsItsBoxAndColours) {
    viewer.open_file((board_.board().display_dir / "3.BBS").string());
    ASSERT_TRUE(viewer.is_open()) << viewer.problem();
    expect_box(14, 0x09);
    expect_run(5, 3, "SUBSCRIPTION REMINDER for Bob Baker", 0x0E);
    expect_run(5, 6, "Subscriber:", 0x07);
    expect_run(18, 6, "Bob Baker", 0x0F);
    expect_run(18, 7, "The Demo Board", 0x0B);
    expect_run(18, 8, "Monday, March 30th, 2026", 0x0F);
    expect_run(18, 9, "15", 0x0E);
    expect_run(34, 12, "Sam Sysop", 0x0F);
    expect_no_codes(14);
    // The trailer under the box, in the BBS's yellow and white.
    expect_run(2, 16, "*", 0x0E);
    expect_run(4, 16, "Zelmora v10.0.1.2: Automated subscription renewal reminder", 0x0F);
}

// Erin Evans (record 6), expired yesterday: the expired box in light red.
TEST_F(SampleBbsBulletins, TheExpiredBulletinShowsItsBoxAndColours) {
    viewer.open_file((board_.board().display_dir / "6.BBS").string());
    ASSERT_TRUE(viewer.is_open()) << viewer.problem();
    expect_box(13, 0x0C);
    expect_run(5, 3, "SUBSCRIPTION EXPIRED for Erin Evans", 0x0E);
    expect_run(18, 6, "Erin Evans", 0x0F);
    expect_run(18, 8, "Saturday, March 14th, 2026", 0x0F);
    expect_run(5, 10, "Your access is back to that of a guest.", 0x07);
    expect_run(47, 11, "Sam Sysop", 0x0F);
    expect_no_codes(13);
}

// Every @-code bulletin of the run keeps its box square.
TEST_F(SampleBbsBulletins, EveryBulletinOfTheRunStandsSquare) {
    int shown = 0;
    for (const auto& entry : fs::directory_iterator(board_.board().display_dir)) {
        if (entry.path().extension() != ".BBS") continue;
        SCOPED_TRACE(entry.path().filename().string());
        viewer.open_file(entry.path().string());
        ASSERT_TRUE(viewer.is_open()) << viewer.problem();
        const bool expired = text_at(1, 3, 78).find("EXPIRED") != std::string::npos;
        expect_box(expired ? 13 : 14, expired ? 0x0C : 0x09);
        expect_no_codes(expired ? 13 : 14);
        viewer.close_file();
        ++shown;
    }
    EXPECT_GE(shown, 2);
}

}  // namespace
}  // namespace zelmora
