/*
 * Turns one libvterm cell into a ScreenCell, and builds a row by joining the characters of its
 * cells from column 0 upwards as UTF-8, so blank cells keep their place as spaces.
 */
#include "tests/support/vterm_cells.h"

namespace zelmora::test {

ScreenCell vterm_cell(VTermScreen* screen, int column, int row) {
    VTermScreenCell raw{};
    vterm_screen_get_cell(screen, VTermPos{row, column}, &raw);
    ScreenCell out;
    out.ch = raw.chars[0] == 0 ? U' ' : static_cast<char32_t>(raw.chars[0]);
    out.bold = raw.attrs.bold != 0;
    out.reverse = raw.attrs.reverse != 0;
    // Default and direct RGB colours both stay -1; only an explicit palette index is copied.
    if (VTERM_COLOR_IS_INDEXED(&raw.fg) && !VTERM_COLOR_IS_DEFAULT_FG(&raw.fg))
        out.foreground = raw.fg.indexed.idx;
    if (VTERM_COLOR_IS_INDEXED(&raw.bg) && !VTERM_COLOR_IS_DEFAULT_BG(&raw.bg))
        out.background = raw.bg.indexed.idx;
    return out;
}

std::string vterm_row_text(VTermScreen* screen, int columns, int row) {
    std::string text;
    for (int c = 0; c < columns; ++c)
        text += utf8(vterm_cell(screen, c, row).ch);
    return text;
}

}  // namespace zelmora::test
