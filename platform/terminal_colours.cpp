#include "platform/terminal_colours.h"

namespace zelmora::platform {

ColourDepth colour_depth_for(int colours, int colour_pairs) {
    if (colours >= 16 && colour_pairs > 256) return ColourDepth::Sixteen;
    if (colours >= 8 && colour_pairs >= 64) return ColourDepth::Eight;
    return ColourDepth::None;
}

int terminal_colour(int pc_colour) {
    // Swap the blue and red bits; keep green and brightness.
    static constexpr int base[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return base[pc_colour & 7] | (pc_colour & 8);
}

int colour_pairs_needed(ColourDepth depth) {
    switch (depth) {
        case ColourDepth::Sixteen:
            return 256;
        case ColourDepth::Eight:
            return 63;
        case ColourDepth::None:
            break;
    }
    return 0;
}

CellLook cell_look(ColourDepth depth, std::uint8_t attr) {
    const int fg = attr & 0x0F;
    const int bg = (attr >> 4) & 0x0F;
    CellLook look;
    switch (depth) {
        case ColourDepth::Sixteen:
            look.foreground = terminal_colour(fg);
            look.background = terminal_colour(bg);
            look.pair = 1 + look.background * 16 + look.foreground;
            break;
        case ColourDepth::Eight: {
            look.foreground = terminal_colour(fg & 7);
            look.background = terminal_colour(bg & 7);
            look.bold = (fg & 8) != 0;
            if (fg != bg && (fg & 7) == (bg & 7)) {
                // A colour on its own other half (white on light grey, the
                // boxes' 7Fh; dark grey on black): bold does not brighten
                // here, and the text would vanish. Black on the background
                // keeps it readable; on black, plain grey.
                look.foreground = look.background == 0 ? 7 : 0;
                if (look.background == 0) look.bold = false;
            }
            // Pair 0 belongs to the terminal's own default colours, so an
            // 8-colour terminal with 64 pairs has 63 for our 64 combinations.
            // The one left out is black on black, where the text is invisible
            // anyway: it becomes a blank on the grey-on-black pair.
            int index = look.background * 8 + look.foreground;
            if (index == 0) {
                look.foreground = 7;
                look.blank = !look.bold;
                look.bold = false;
                index = 7;
            }
            look.pair = index;
            break;
        }
        case ColourDepth::None:
            look.foreground = 7;
            look.background = 0;
            look.bold = (fg & 8) != 0;
            // A lit background (light grey, white, the bright colours) shows
            // reversed, so the bars and buttons of the screens stay apart from
            // plain text.
            look.reverse = bg == 7 || bg >= 9;
            look.blank = (fg & 7) == (bg & 7) && fg == bg;
            break;
    }
    return look;
}

}  // namespace zelmora::platform
