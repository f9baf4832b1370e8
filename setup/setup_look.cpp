/*
 * Draws the focused edit field and the title band, two independent helpers.
 */
#include "setup/setup_look.h"

#include "platform/cursor.h"
#include "setup/edit_field.h"
#include "ui/window.h"

namespace zelmora {

namespace {
constexpr std::uint8_t band_text_colour = 0x4E;
constexpr std::uint8_t band_frame_colour = 0x4F;
}  // namespace

void show_focused_field(EditField& field) {
    // The colour marks a field that already has the focus, so a repeated call leaves its cursor
    // where it stands.
    if (field.text_colour() != focus_field_colour) {
        field.end();
        field.set_text_colour(focus_field_colour);
    }
    field.draw();
    platform::show_cursor();
}

void draw_title_band(int column, int row, int width, int height,
                     std::initializer_list<BandLine> lines) {
    Window band(column, row, width, height);
    // Styles are dropped before show(), since this local window goes at return and the band must
    // stay on the screen.
    band.remove_style(SaveUnder | AttrShadow | HalfBlockShadow);
    band.set_text_attr(band_text_colour);
    band.set_face_attr(band_text_colour);
    band.set_frame_attr(band_frame_colour);
    band.show();
    for (const BandLine& line : lines)
        band.write(line.column, line.row, line.text);
}

}  // namespace zelmora
