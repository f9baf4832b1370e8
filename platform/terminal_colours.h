#pragma once
// How a PC text attribute becomes terminal colours.
//
// The PC numbers its eight base colours blue-green-red (1 blue, 4 red), the
// terminal red-green-blue (1 red, 4 blue); bit 3 of each half selects the
// bright variant. Terminals with 16 colours or more get every foreground and
// background exactly. Terminals with 8 show the bright foregrounds by bold,
// as the old colour terminals did, and drop the bright bit of the
// background; a colour that would then stand on itself (white on light grey)
// is shown in black instead, so it stays readable. Attribute bit 7 is taken
// as a bright background (the adapter's alternative to blink), since a
// blinking screen helps nobody here.

#include <cstdint>

namespace zelmora::platform {

enum class ColourDepth {
    Sixteen,  // 16 or more colours and at least 257 colour pairs
    Eight,    // 8 colours and at least 64 pairs: bright foreground by bold
    None,     // monochrome: bold for a bright foreground, reverse for a lit background
};

ColourDepth colour_depth_for(int colours, int colour_pairs);

// The terminal's colour number (0-15) for a PC colour (0-15).
int terminal_colour(int pc_colour);

// What the renderer asks of the terminal for one attribute.
struct CellLook {
    int pair = 0;        // curses colour pair number; 0 for monochrome
    int foreground = 7;  // terminal colour of that pair
    int background = 0;
    bool bold = false;
    bool reverse = false;
    // The character cannot be seen in these colours; the renderer draws a
    // blank instead (needed where the pair for it does not exist).
    bool blank = false;
};

CellLook cell_look(ColourDepth depth, std::uint8_t attr);

// The number of colour pairs cell_look may ask for at that depth (pairs are
// numbered from 1 to this).
int colour_pairs_needed(ColourDepth depth);

}  // namespace zelmora::platform
