// The sample ANSI bulletins as a caller sees them: the files a real run on
// the demo board writes, sent as the BBS sends them (code page 437) to a
// terminal emulator. The boxes must stand square within 80 columns, the
// headings in their colours, and no escape sequence may show as text.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/run/run_board.h"
#include "tests/support/emulated_screen.h"
#include "tests/support/file_io.h"
#include "tools/demo_bbs.h"

namespace zelmora::bbsgen {
namespace {

namespace fs = std::filesystem;
using run_test::RunBoard;
using test::EmulatedScreen;
using test::ScreenCell;

// Terminal colour numbers (ANSI order).
constexpr int red = 1, yellow = 3, blue = 4, cyan = 6, white = 7;

class SampleAnsiBulletins : public ::testing::Test {
  protected:
    void SetUp() override {
        board_.description = demo_description(run_test::board_day);
        board_.write();
        board_.install_sample_templates();
        const auto run = board_.run({"C:\\ZELMORA\\ZELMORA.INI"});
        ASSERT_EQ(run.exit_code, 0) << run.err;
    }

    // Shows a bulletin line by line; every line must end where it began,
    // on its own row and inside the 80 columns, before its CR LF.
    void show(const fs::path& file, EmulatedScreen& screen) {
        const std::string bytes = test::read_file(file);
        ASSERT_FALSE(bytes.empty()) << file;
        std::size_t start = 0;
        int row = 0;
        while (start < bytes.size()) {
            std::size_t end = bytes.find("\r\n", start);
            ASSERT_NE(end, std::string::npos) << "line " << row << " has no CR LF";
            screen.feed(test::cp437_terminal_stream(bytes.substr(start, end - start)));
            EXPECT_EQ(screen.cursor_row(), row) << "line " << row << " ran onto the next row";
            EXPECT_LT(screen.cursor_column(), 80) << "line " << row;
            screen.feed("\r\n");
            start = end + 2;
            ++row;
        }
        ASSERT_LT(row, 25) << "the bulletin scrolled off the screen";
    }

    RunBoard board_;
};

std::u32string cells(const EmulatedScreen& screen, int row, int from, int count) {
    std::u32string text;
    for (int c = from; c < from + count; ++c)
        text += screen.cell(c, row).ch;
    return text;
}

// The frame of every sample box: from row 1 to `bottom`, columns 1 to 72,
// drawn in one bright colour, nothing to its right.
void expect_frame(const EmulatedScreen& screen, int bottom, int colour) {
    EXPECT_EQ(cells(screen, 1, 1, 72), U"╔" + std::u32string(70, U'═') + U"╗");
    EXPECT_EQ(cells(screen, 3, 1, 72), U"╟" + std::u32string(70, U'─') + U"╢");
    EXPECT_EQ(cells(screen, bottom, 1, 72), U"╚" + std::u32string(70, U'═') + U"╝");
    EXPECT_EQ(screen.row_text(bottom + 1), std::string(80, ' '));
    for (int row = 1; row <= bottom; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        if (row != 1 && row != 3 && row != bottom) {
            EXPECT_EQ(screen.cell(1, row).ch, U'║');
            EXPECT_EQ(screen.cell(72, row).ch, U'║');
        }
        for (int column : {1, 40, 72}) {
            if (column == 40 && row != 1 && row != 3 && row != bottom) continue;
            const ScreenCell c = screen.cell(column, row);
            EXPECT_EQ(c.foreground, colour) << "column " << column;
            EXPECT_TRUE(c.bold) << "column " << column;
        }
        EXPECT_EQ(cells(screen, row, 73, 7), std::u32string(7, U' '));
        EXPECT_EQ(screen.cell(0, row).ch, U' ');
    }
}

// No part of an escape sequence shows as text anywhere. (The trailer's @X
// colour codes and @MORE@ below the box are the BBS's own, which it turns
// into colours and a pause as it sends the file.)
void expect_no_escape_text(const EmulatedScreen& screen) {
    for (int row = 0; row < screen.rows(); ++row) {
        const std::string text = screen.row_text(row);
        EXPECT_EQ(text.find('\x1b'), std::string::npos) << "row " << row;
        for (const char* stray : {"[0m", "[1;", "[0;", "\xe2\x86\x90["})
            EXPECT_EQ(text.find(stray), std::string::npos) << "row " << row << ": " << text;
    }
}

void expect_run(const EmulatedScreen& screen, int row, int column, const std::u32string& text,
                int colour, bool bold) {
    EXPECT_EQ(cells(screen, row, column, static_cast<int>(text.size())), text)
        << "row " << row << " column " << column;
    for (int c = column; c < column + static_cast<int>(text.size()); ++c) {
        EXPECT_EQ(screen.cell(c, row).foreground, colour) << "row " << row << " column " << c;
        EXPECT_EQ(screen.cell(c, row).bold, bold) << "row " << row << " column " << c;
    }
}

// Bob Baker (record 3) is warned today: the reminder box in blue.
TEST_F(SampleAnsiBulletins, TheReminderShowsItsBoxAndColours) {
    EmulatedScreen screen;
    show(board_.board().display_dir / "3.ANS", screen);
    expect_frame(screen, 13, blue);
    expect_run(screen, 2, 4, U"░▒▓ SUBSCRIPTION REMINDER ▓▒░", yellow, true);
    expect_run(screen, 5, 4, U"Hello ", white, true);
    expect_run(screen, 5, 10, U"Bob Baker", yellow, true);
    expect_run(screen, 7, 4, U"Your subscription to ", white, false);
    expect_run(screen, 7, 25, U"The Demo Board", cyan, true);
    expect_run(screen, 8, 16, U"March 30th, 2026", white, true);
    expect_run(screen, 9, 48, U"15", yellow, true);
    expect_run(screen, 11, 33, U"Sam Sysop", white, true);
    expect_no_escape_text(screen);
}

// Erin Evans (record 6) expired yesterday: the expired box in red.
TEST_F(SampleAnsiBulletins, TheExpiredBulletinShowsItsBoxAndColours) {
    EmulatedScreen screen;
    show(board_.board().display_dir / "6.ANS", screen);
    expect_frame(screen, 14, red);
    expect_run(screen, 2, 4, U"░▒▓ SUBSCRIPTION EXPIRED ▓▒░", red, true);
    expect_run(screen, 5, 10, U"Erin Evans", yellow, true);
    expect_run(screen, 8, 4, U"ended on ", white, false);
    expect_run(screen, 8, 13, U"March 14th, 2026", white, true);
    expect_run(screen, 12, 4, U"Sam Sysop", white, true);
    expect_no_escape_text(screen);
}

// Every ANSI bulletin of the run, whoever it is for, keeps its box square.
TEST_F(SampleAnsiBulletins, EveryBulletinOfTheRunStandsSquare) {
    int shown = 0;
    for (const auto& entry : fs::directory_iterator(board_.board().display_dir)) {
        if (entry.path().extension() != ".ANS") continue;
        SCOPED_TRACE(entry.path().filename().string());
        EmulatedScreen screen;
        show(entry.path(), screen);
        const bool expired = screen.row_text(2).find("EXPIRED") != std::string::npos;
        expect_frame(screen, expired ? 14 : 13, expired ? red : blue);
        expect_no_escape_text(screen);
        ++shown;
    }
    // Four warned and three expired today in the demo board.
    EXPECT_GE(shown, 2);
}

}  // namespace
}  // namespace zelmora::bbsgen
