#include "platform/frame_joins.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora::platform {
namespace {

using Screen = std::array<ScreenCell, screen_cell_count>;

// A small picture put on a blank screen at (column, row). In it '#' is a full
// block (DBh), '^' an upper half block (DFh), '_' a lower half block (DCh),
// '[' and ']' the left and right half blocks (DDh, DEh), '-' a single line
// (C4h), '=' a double line (CDh), '|' a vertical line (B3h); anything else
// stands for itself.
constexpr std::string_view letters = "#^_[]-=|";
constexpr std::uint8_t letter_bytes[] = {0xDB, 0xDF, 0xDC, 0xDD, 0xDE, 0xC4, 0xCD, 0xB3};

Screen screen_with(const std::vector<std::string>& picture, int column = 0, int row = 0) {
    Screen screen{};
    for (std::size_t r = 0; r < picture.size(); ++r) {
        for (std::size_t c = 0; c < picture[r].size(); ++c) {
            const std::size_t letter = letters.find(picture[r][c]);
            const std::uint8_t ch = letter == std::string_view::npos
                                        ? static_cast<std::uint8_t>(picture[r][c])
                                        : letter_bytes[letter];
            const auto index = static_cast<std::size_t>(
                (row + static_cast<int>(r)) * screen_columns + column + static_cast<int>(c));
            screen[index] = {ch, 0x1F};
        }
    }
    return screen;
}

// Indexed by the joins: a lone way as an arrow, two or more as their line.
const char* const drawn[16] = {"",  "<", ">", "─", "^", "┘", "└", "┴",
                               "v", "┐", "┌", "┬", "│", "┤", "├", "┼"};
static_assert(join_left == 1 && join_right == 2 && join_up == 4 && join_down == 8);

// The joins of every cell of the picture's rectangle, drawn: the line they
// make, '.' where a block joins nothing, ' ' where there is no join at all.
std::vector<std::string> joins_drawn(const Screen& screen, int width, int height, int column = 0,
                                     int row = 0) {
    std::vector<std::string> out;
    for (int r = row; r < row + height; ++r) {
        std::string line;
        for (int c = column; c < column + width; ++c) {
            const int index = r * screen_columns + c;
            const std::uint8_t joins = block_joins(screen, index);
            const bool block = frame_block(screen[static_cast<std::size_t>(index)].ch);
            if (joins == 0) {
                line += block ? "." : " ";
            } else {
                line += drawn[joins];
            }
        }
        out.push_back(line);
    }
    return out;
}

struct Case {
    const char* name;
    std::vector<std::string> picture;
    std::vector<std::string> joins;
};

TEST(FrameJoins, EachBlockOfAFrameJoinsItsNeighboursAsALine) {
    const Case cases[] = {
        {"a window with a box over its top and a rule",
         {
             "#^^^^#",
             "# ab #",
             "#____#",
             "#----#",
             "# cd #",
             "#____#",
         },
         {
             "┌────┐",
             "│    │",
             "├────┤",
             "├    ┤",
             "│    │",
             "└────┘",
         }},
        {"a frame with a blank top: the corners reach down only",
         {
             "#  #",
             "#  #",
             "#__#",
         },
         {
             "v  v",
             "│  │",
             "└──┘",
         }},
        {"a half block joins sideways only, never up or down",
         {
             "#  ",
             "^^ ",
             "#  ",
         },
         {
             ".  ",
             ">< ",
             ".  ",
         }},
        {"left and right half blocks join up and down only",
         {
             "[#]",
             "[ ]",
         },
         {
             "v.v",
             "^ ^",
         }},
        {"a double line is a line to join; text is not",
         {
             "=#=",
             "x#x",
             " | ",
         },
         {
             " ┬ ",
             " │ ",
             "   ",
         }},
        {"a block standing alone stays a block",
         {
             "   ",
             " # ",
             "   ",
         },
         {
             "   ",
             " . ",
             "   ",
         }},
    };
    for (const Case& c : cases) {
        const int width = static_cast<int>(c.picture[0].size());
        const int height = static_cast<int>(c.picture.size());
        // Away from the screen's edges.
        const Screen screen = screen_with(c.picture, 10, 5);
        EXPECT_EQ(joins_drawn(screen, width, height, 10, 5), c.joins) << c.name;
    }
}

// The screen's cells are one run of rows: the last cell of a row and the
// first of the next are not neighbours, nor are cells past the edges.
TEST(FrameJoins, NothingJoinsAcrossTheScreensEdges) {
    Screen screen{};
    const auto at = [](int column, int row) {
        return static_cast<std::size_t>(row * screen_columns + column);
    };
    screen[at(79, 0)] = {0xDB, 0x1F};
    screen[at(0, 1)] = {0xDB, 0x1F};
    screen[at(0, 24)] = {0xDB, 0x1F};
    screen[at(79, 24)] = {0xDB, 0x1F};
    for (const auto& [column, row] :
         {std::pair{79, 0}, std::pair{0, 1}, std::pair{0, 24}, std::pair{79, 24}}) {
        EXPECT_EQ(block_joins(screen, static_cast<int>(at(column, row))), 0)
            << column << "," << row;
    }
    // A frame along the very edges still closes.
    const Screen edges = screen_with({"#^#", "#_#"}, 77, 23);
    EXPECT_EQ(joins_drawn(edges, 3, 2, 77, 23), (std::vector<std::string>{"┌─┐", "└─┘"}));
    EXPECT_EQ(block_joins(edges, -1), 0);
    EXPECT_EQ(block_joins(edges, screen_cell_count), 0);
}

}  // namespace
}  // namespace zelmora::platform
