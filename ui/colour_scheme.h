#pragma once
// The colours, styles and frames that every new drawing object starts with.
//
// Objects copy these values when they are constructed, so changing the scheme
// later affects only objects made afterwards. The scheme is process-wide
// because the whole screen shares one look; `set_startup_colour_scheme`
// (called by the entry routine before anything is drawn, and by tests that
// need a known starting point) puts every value back to the program's own.

#include <array>
#include <cstdint>

namespace zelmora {

// Nine frame characters: top-left, top, top-right, left, fill, right,
// bottom-left, bottom, bottom-right (code page 437). A blank on a side means
// that side has no frame.
using FrameChars = std::array<std::uint8_t, 9>;

// Full blocks at corners and sides, half blocks along top and bottom.
inline constexpr FrameChars block_frame = {0xDB, 0xDF, 0xDB, 0xDB, 0x20, 0xDB, 0xDB, 0xDC, 0xDB};
// ┌ ─ ┐ │ blank │ └ ─ ┘
inline constexpr FrameChars single_line_frame = {0xDA, 0xC4, 0xBF, 0xB3, 0x20,
                                                 0xB3, 0xC0, 0xC4, 0xD9};
// No frame at all: every column and row is usable.
inline constexpr FrameChars blank_frame = {0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20};

// Window style bits.
enum WindowStyle : std::uint8_t {
    SaveUnder = 1,        // save the cells under the window while it is shown
    AttrShadow = 2,       // drop shadow drawn by darkening the cells' attributes
    HalfBlockShadow = 4,  // thin shadow of half-block characters
};

// The attribute a drop shadow gives to the cells it covers.
inline constexpr std::uint8_t shadow_attr = 0x07;

struct ColourScheme {
    // Window
    std::uint8_t window_face_attr = 0x1F;
    std::uint8_t window_text_attr = 0x17;
    std::uint8_t window_frame_attr = 0x1F;
    std::uint8_t window_style = SaveUnder | AttrShadow;
    int window_tab_width = 8;
    FrameChars window_frame = block_frame;

    // Button and ShadowButton
    std::uint8_t button_colour = 0x70;
    std::uint8_t button_hot_key_colour = 0x04;
    std::uint8_t button_style = SaveUnder;

    // MessageBox
    FrameChars box_frame = single_line_frame;
    std::uint8_t box_face_attr = 0x7F;
    std::uint8_t box_text_attr = 0x70;
    std::uint8_t box_title_attr = 0x4E;
    std::uint8_t box_message_attr = 0x7F;
    std::uint8_t box_button_colour = 0x4F;
    std::uint8_t box_button_hot_key_colour = 0x4E;
};

// The scheme in force; new objects read it when they are constructed.
ColourScheme& colour_scheme();

// Puts the program's own scheme in force (the start-up routine's first act).
void set_startup_colour_scheme();

}  // namespace zelmora
