#pragma once
// What the setup screens share of their look: the colours of the fields
// with and without the focus, and the yellow-on-red title band.

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace zelmora {

class EditField;

inline constexpr std::uint8_t idle_field_colour = 0x1F;   // white on blue
inline constexpr std::uint8_t focus_field_colour = 0x1E;  // yellow on blue

// The field that has the focus: when it takes the focus, its cursor goes to
// the end of its text and the text turns yellow. It is drawn, to be drawn
// last, so that the screen cursor ends on it, and the text cursor shows.
void show_focused_field(EditField& field);

// One line of a title band: its column and row inside the band.
struct BandLine {
    int column;
    int row;
    std::string_view text;
};

// A band in the title look, shown and left on the screen: it saves nothing
// under it, so nothing is put back when it goes.
void draw_title_band(int column, int row, int width, int height,
                     std::initializer_list<BandLine> lines);

}  // namespace zelmora
