// The run screen's frames on terminals whose locale has no UTF-8 (LANG=C):
// the real program in a terminal, read back through a terminal emulator,
// held while its log is opened so that the picture stands still. Every
// frame cell must be a line of the terminal's own line-drawing set, in the
// same cell as the block of the UTF-8 picture, with nothing shifted.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/run/run_board.h"
#include "tests/support/pc_colours.h"

namespace zelmora {
namespace {

namespace fs = std::filesystem;
using run_test::repeated;
using run_test::RunBoard;
using test::TerminalSession;

constexpr int blue = 1;
constexpr int red = 4;
constexpr int grey = 7;

// The run window: 0-based columns 2 to 75, rows 1 to 22. The header box
// covers its rows 1 to 4, the rules under the column heads and over the
// counters are rows 6 and 20, and the log box is columns 26 to 51, rows 10
// to 12.
constexpr int window_left = 2;
constexpr int window_right = 75;
constexpr int box_left = 26;
constexpr int box_right = 51;

// What each piece of a frame looks like on one terminal.
struct FrameLook {
    std::string top_left, top, top_right;
    std::string side;
    // Where the header box's bottom and the two rules meet the sides.
    std::string join_left, join_right;
    std::string header_bottom;
    std::string bottom_left, bottom, bottom_right;
};

// With UTF-8: blocks, as on the PC's screen.
const FrameLook blocks = {"█", "▀", "█", "█", "█", "█", "▄", "█", "▄", "█"};
// Without: the terminal's own lines, corners and tees.
const FrameLook lines = {"┌", "─", "┐", "│", "├", "┤", "─", "└", "─", "┘"};

struct Stroke {
    int row;
    int column;
    std::string cells;  // UTF-8, one character a cell
};

// Every frame cell of the held picture, each with its blanks outside the
// window, so that a stroke one column off shows.
std::vector<Stroke> frame_strokes(const FrameLook& look) {
    const std::string outside_left = "  ";
    const std::string outside_right = "    ";
    std::vector<Stroke> strokes = {
        {1, 0,
         outside_left + look.top_left + repeated(look.top, 72) + look.top_right + outside_right},
        {4, 0,
         outside_left + look.join_left + repeated(look.header_bottom, 72) + look.join_right +
             outside_right},
        {6, 0, outside_left + look.join_left + repeated("─", 72) + look.join_right + outside_right},
        {20, 0,
         outside_left + look.join_left + repeated("─", 72) + look.join_right + outside_right},
        {22, 0,
         outside_left + look.bottom_left + repeated(look.bottom, 72) + look.bottom_right +
             outside_right},
        {10, box_left, look.top_left + repeated(look.top, 24) + look.top_right},
        {11, box_left, look.side + " Generating log file "},
        {11, box_right, look.side},
        {12, box_left, look.bottom_left + repeated(look.bottom, 24) + look.bottom_right},
    };
    for (int row : {2, 3, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 21}) {
        strokes.push_back({row, 0, outside_left + look.side});
        strokes.push_back({row, window_right, look.side + outside_right});
    }
    return strokes;
}

std::size_t cells_in(const std::string& utf8) {
    std::size_t n = 0;
    for (char c : utf8)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

const std::string last_line = "000010  Ivy Called                 30  03/29/26  14    03/14/26  X";

struct Terminal {
    const char* term;
    const char* locale;
    const FrameLook* look;
};

TEST(RunScreenFrames, EveryFrameCellIsALineInItsColumnWithoutUtf8) {
    const Terminal terminals[] = {
        {"xterm", "C", &lines},
        {"linux", "C", &lines},
        {"xterm", "C.UTF-8", &blocks},
    };
    for (const Terminal& t : terminals) {
        SCOPED_TRACE(std::string(t.term) + " " + t.locale);
        RunBoard board;
        run_test::describe_every_kind(board);
        // The build with the fault injector, whose plan holds the opening of
        // the log until the test lets it go.
        const auto& bbs = board.write(ZELMORA_FAULTY_BINARY);
        const fs::path release = board.root() / "RELEASE";
        test::SessionOptions options = board.session_options();
        options.term = t.term;
        options.environment.push_back(std::string("LANG=") + t.locale);
        options.environment.push_back(std::string("LC_ALL=") + t.locale);
        options.environment.push_back("ZEL_FAULT_PLAN=open:1:HOLD:ZELMORA.LOG");
        options.environment.push_back("ZEL_FAULT_RELEASE=" + release.string());
        TerminalSession s({board.program(), bbs.ini_path}, options);
        // The whole picture (a terminal may get a frame in pieces): the log
        // box is up and the list has all ten, its last line in its columns.
        ASSERT_TRUE(s.wait_until([&] {
            return s.text_at(box_left + 2, 11, 19) == "Generating log file" &&
                   s.text_at(window_left + 3, 16, 66) == last_line;
        })) << s.screen_text();

        std::string wrong;
        for (const Stroke& stroke : frame_strokes(*t.look)) {
            const auto count = static_cast<int>(cells_in(stroke.cells));
            const std::string shown = s.text_at(stroke.column, stroke.row, count);
            if (shown != stroke.cells) {
                wrong += "row " + std::to_string(stroke.row) + " from column " +
                         std::to_string(stroke.column) + ": \"" + shown + "\", not \"" +
                         stroke.cells + "\"\n";
            }
        }
        EXPECT_EQ(wrong, "") << s.screen_text();
        // The lines keep the frames' colours: white (bright grey, so bold on
        // these eight-colour terminals) on the header's red and on the
        // window's blue.
        for (const auto& [column, row, background] :
             {std::tuple{window_left, 2, red}, std::tuple{window_right, 3, red},
              std::tuple{window_left, 5, blue}, std::tuple{window_right, 13, blue},
              std::tuple{box_left, 11, blue}}) {
            const test::ScreenCell cell = s.cell(column, row);
            EXPECT_EQ(cell.foreground, test::ansi_colour(grey)) << column << "," << row;
            EXPECT_TRUE(cell.bold) << column << "," << row;
            EXPECT_EQ(cell.background, test::ansi_colour(background)) << column << "," << row;
        }
        // Between the frames the text stands in its columns.
        EXPECT_EQ(s.text_at(window_left + 3, 5, 63),
                  "Rec     Name                     Sec   Expiry    Days  LastCall");

        std::ofstream(release) << "go";
        EXPECT_EQ(s.wait_exit(), 0);
    }
}

}  // namespace
}  // namespace zelmora
