#pragma once
// Frames of blocks, drawn as lines where the terminal has no blocks.
//
// The screens draw some frames with blocks: full blocks at the corners and
// down the sides, half blocks along the top and the bottom. A terminal that
// is not spoken to in UTF-8 has, at best, the lines and corners of its own
// line-drawing set, and no block that every such terminal (or emulator)
// shows. There each block of a frame is drawn as the line that joins it to
// its neighbours: a full block reaches every way, a half block along its
// edge only, and it joins a neighbour that reaches back, block or line. So a
// corner becomes a corner, a side a vertical line, and where a box's bottom
// or a rule meets a side, a tee. This needs nothing but the cells: every
// screen's frames come out whole, with each line in the block's column.

#include <cstdint>
#include <span>

#include "platform/screen_cells.h"

namespace zelmora::platform {

// The ways a cell joins its neighbours, as bits.
enum FrameJoin : std::uint8_t {
    join_left = 1,
    join_right = 2,
    join_up = 4,
    join_down = 8,
};

// The ways a code page 437 character reaches: a line or corner its strokes
// (double lines as single ones), a block as above; 0 for anything else.
std::uint8_t frame_reach(std::uint8_t ch);

// Whether the character is one of the blocks that frames are drawn with.
bool frame_block(std::uint8_t ch);

// The joins of the block at `index` (row * screen_columns + column) with
// its neighbours; 0 for a cell that holds no block, or a block that joins
// nothing (a block standing alone stays a block).
std::uint8_t block_joins(std::span<const ScreenCell, screen_cell_count> screen, int index);

}  // namespace zelmora::platform
