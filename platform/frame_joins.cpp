/*
 * Works out which lines should replace the blocks of a frame, from the characters on the screen
 * alone. A table gives the directions each character reaches; block_joins looks up a block and its
 * four neighbours there and keeps a direction only when both sides reach for each other. Nothing
 * is stored or changed, so the result depends only on the cells passed in.
 */
#include "platform/frame_joins.h"

#include <array>
#include <cstddef>

namespace zelmora::platform {

namespace {

constexpr std::uint8_t horizontal = join_left | join_right;
constexpr std::uint8_t vertical = join_up | join_down;
constexpr std::uint8_t every_way = horizontal | vertical;

// B3h to DFh: the lines and corners of code page 437, then its blocks.
constexpr std::uint8_t first_piece = 0xB3;
// Indexed by character minus B3h, so the order must follow the codes without a gap. A dropped
// entry would still compile: later ones would shift down and the last would become 0.
constexpr std::array<std::uint8_t, 0xDF - 0xB3 + 1> reach_of = {
    vertical,                // B3 │
    vertical | join_left,    // B4 ┤
    vertical | join_left,    // B5 ╡
    vertical | join_left,    // B6 ╢
    join_left | join_down,   // B7 ╖
    join_left | join_down,   // B8 ╕
    vertical | join_left,    // B9 ╣
    vertical,                // BA ║
    join_left | join_down,   // BB ╗
    join_left | join_up,     // BC ╝
    join_left | join_up,     // BD ╜
    join_left | join_up,     // BE ╛
    join_left | join_down,   // BF ┐
    join_right | join_up,    // C0 └
    horizontal | join_up,    // C1 ┴
    horizontal | join_down,  // C2 ┬
    vertical | join_right,   // C3 ├
    horizontal,              // C4 ─
    every_way,               // C5 ┼
    vertical | join_right,   // C6 ╞
    vertical | join_right,   // C7 ╟
    join_right | join_up,    // C8 ╚
    join_right | join_down,  // C9 ╔
    horizontal | join_up,    // CA ╩
    horizontal | join_down,  // CB ╦
    vertical | join_right,   // CC ╠
    horizontal,              // CD ═
    every_way,               // CE ╬
    horizontal | join_up,    // CF ╧
    horizontal | join_up,    // D0 ╨
    horizontal | join_down,  // D1 ╤
    horizontal | join_down,  // D2 ╥
    join_right | join_up,    // D3 ╙
    join_right | join_up,    // D4 ╘
    join_right | join_down,  // D5 ╒
    join_right | join_down,  // D6 ╓
    every_way,               // D7 ╫
    every_way,               // D8 ╪
    join_left | join_up,     // D9 ┘
    join_right | join_down,  // DA ┌
    every_way,               // DB █
    horizontal,              // DC ▄
    vertical,                // DD ▌
    vertical,                // DE ▐
    horizontal,              // DF ▀
};

constexpr std::uint8_t first_block = 0xDB;

}  // namespace

std::uint8_t frame_reach(std::uint8_t ch) {
    // Keeps the index inside the table. C4h passes and becomes index 17, the horizontal line.
    if (ch < first_piece || ch > 0xDF) return 0;
    return reach_of[static_cast<std::size_t>(ch - first_piece)];
}

bool frame_block(std::uint8_t ch) {
    return ch >= first_block && ch <= 0xDF;
}

std::uint8_t block_joins(std::span<const ScreenCell, screen_cell_count> screen, int index) {
    if (index < 0 || index >= screen_cell_count) return 0;
    const std::uint8_t ch = screen[static_cast<std::size_t>(index)].ch;
    if (!frame_block(ch)) return 0;
    // Cells lie row by row: were screen_columns 80, index 165 would be row 2, column 5.
    const int row = index / screen_columns;
    const int column = index % screen_columns;
    struct Way {
        std::uint8_t join;
        // The opposite direction, which the neighbour must reach for the two to meet.
        std::uint8_t back;
        int column;
        int row;
    };
    const Way ways[] = {
        {join_left, join_right, column - 1, row},
        {join_right, join_left, column + 1, row},
        {join_up, join_down, column, row - 1},
        {join_down, join_up, column, row + 1},
    };
    const std::uint8_t reach = frame_reach(ch);
    std::uint8_t joins = 0;
    for (const Way& way : ways) {
        if ((reach & way.join) == 0) continue;
        // Without the column test, the left neighbour of column 0 would be the last cell of the
        // row above.
        if (way.column < 0 || way.column >= screen_columns || way.row < 0 ||
            way.row >= screen_rows) {
            continue;
        }
        const auto neighbour = static_cast<std::size_t>(way.row * screen_columns + way.column);
        // For DCh (left and right, 3) with a space on its left and DBh on its right, the space
        // reaches 0 and DBh reaches 15, so only join_right is set and the result is 2.
        if (frame_reach(screen[neighbour].ch) & way.back) joins |= way.join;
    }
    return joins;
}

}  // namespace zelmora::platform
