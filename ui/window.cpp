/*
 * Draws straight into the screen's cells, keeping no copy of a window's contents, so a redraw
 * brings back the frame, a cleared interior and the shadow but not text written earlier. Output
 * goes out in text_attr_, which the drawing methods swap for a while and then put back. Place and
 * style change inside redraw_around, because hide relies on both being as they were at show; face
 * and frame colours just redraw in place. Each access to a cell's contents is made under a
 * ScreenAccess, since the tick thread may be drawing too.
 */
#include "ui/window.h"

#include <cstdarg>
#include <cstdio>

#include "platform/screen_cells.h"
#include "ui/markup.h"
#include "ui/redraw_around.h"

namespace zelmora {

namespace {
using platform::screen_columns;
using platform::screen_rows;
constexpr std::size_t format_buffer_size = 2048;
}  // namespace

Window::Window() : Window(1, 1, screen_columns, screen_rows) {}

Window::Window(int column, int row, int width, int height) {
    // The scheme's values are copied, so a later change of scheme leaves this window as it is.
    const ColourScheme& scheme = colour_scheme();
    face_attr_ = scheme.window_face_attr;
    text_attr_ = scheme.window_text_attr;
    frame_attr_ = scheme.window_frame_attr;
    style_ = scheme.window_style;
    tab_width_ = scheme.window_tab_width;
    frame_ = scheme.window_frame;
    Window::set_bounds(column, row, width, height);
}

Window::~Window() {
    if (visible_) hide();
}

void Window::set_bounds(int column, int row, int width, int height) {
    redraw_around(*this, [&] {
        // With column 70 and width 20, x_ starts as 69; 69 + 20 + 2 is over 80, so it becomes 60
        // and the window ends in the last column.
        x_ = column - 1;
        y_ = row - 1;
        width_ = width;
        height_ = height;
        // Bring the window (not necessarily its shadow) onto the screen; the
        // margins are the shadow's extent to the right and below.
        if (x_ + width_ + 2 > screen_columns) x_ = screen_columns - width_;
        if (y_ + height_ + 1 > screen_rows) y_ = screen_rows - height_;
    });
}

void Window::move_to(int column, int row) {
    set_bounds(column, row, width_, height_);
}
int Window::x() const {
    return x_;
}
int Window::y() const {
    return y_;
}
int Window::tab_width() const {
    return tab_width_;
}

void Window::show() {
    const int s = (style_ & (AttrShadow | HalfBlockShadow)) ? 1 : 0;
    // A redraw of a visible window must not save again, or hide would put back the window itself.
    // A 20 x 5 window with a shadow saves 23 x 6 cells.
    if (!visible_ && (style_ & SaveUnder)) {
        // The window, its shadow and one column more on the right.
        snapshot_.save(x_ + 1, y_ + 1, width_ + 2 * s + 1, height_ + s);
    }

    const std::uint8_t saved_text = text_attr();
    set_text_attr(frame_attr_);
    const int right = width_ - 1;
    const int bottom = height_ - 1;
    // The frame characters form a 3 x 3 picture read row by row: 0 to 2 the top, 3 and 5 the
    // sides, 6 to 8 the bottom. In a window one row high, bottom is 0 and the last two corners
    // overwrite the first two.
    put_char(0, 0, frame_[0]);
    put_char(right, 0, frame_[2]);
    put_char(0, bottom, frame_[6]);
    put_char(right, bottom, frame_[8]);
    for (int r = 1; r <= height_ - 2; ++r) {
        put_char(0, r, frame_[3]);
        put_char(right, r, frame_[5]);
    }
    for (int c = 1; c <= width_ - 2; ++c) {
        put_char(c, 0, frame_[1]);
        put_char(c, bottom, frame_[7]);
    }
    set_text_attr(saved_text);

    // Comes after the text colour is put back, as the interior is cleared in that colour and not
    // the frame's.
    clear();
    if (style_ & AttrShadow) {
        draw_attr_shadow();
    } else if (style_ & HalfBlockShadow) {
        draw_half_block_shadow();
    }
    visible_ = true;
}

void Window::hide() {
    // Restores at the present position, so x_ and y_ must not change between show and hide.
    if ((style_ & SaveUnder) && visible_) snapshot_.restore(x_ + 1, y_ + 1, true);
    visible_ = false;
}

bool Window::is_visible() const {
    return visible_;
}

void Window::clear() {
    for (int r = 1; r <= height_ - 2; ++r)
        clear_line(r, 0);
}

void Window::set_frame(const FrameChars& chars) {
    frame_ = chars;
    if (visible_) show();
}

const FrameChars& Window::frame_chars() const {
    return frame_;
}
// Must not redraw as the other colour setters do: show calls it, and would then call itself
// without end on a visible window.
void Window::set_text_attr(std::uint8_t a) {
    text_attr_ = a;
}
std::uint8_t Window::text_attr() const {
    return text_attr_;
}

void Window::set_face_attr(std::uint8_t a) {
    face_attr_ = a;
    if (visible_) show();
}

std::uint8_t Window::face_attr() const {
    return face_attr_;
}
std::uint8_t Window::frame_attr() const {
    return frame_attr_;
}

void Window::set_frame_attr(std::uint8_t a) {
    frame_attr_ = a;
    if (visible_) show();
}

void Window::put_char_clipped(int column, int row, std::uint8_t ch) {
    const int b_left = frame_blank(3) ? 1 : 0;
    const int b_right = frame_blank(5) ? 1 : 0;
    const int b_top = frame_blank(1) ? 1 : 0;
    const int b_bottom = frame_blank(7) ? 1 : 0;
    if (column <= width_ - 2 - b_left - b_right && row <= height_ - 1 - b_top - b_bottom) {
        put_char(column, row, ch);
    }
}

// Works in window coordinates but is not held to the window's size: ShadowButton draws its edges
// through it at row -1 and beyond the right side.
void Window::put_char(int column, int row, std::uint8_t ch) {
    // Callers keep inside the window; a position off the screen is dropped.
    platform::ScreenCell* cell = screen_cell(column, row);
    if (cell == nullptr) return;
    platform::ScreenAccess access;  // a spinner may be turning in this cell
    *cell = {ch, text_attr_};
}

int Window::write(int column, int row, std::string_view text, bool plain) {
    const std::uint8_t start_attr = text_attr_;
    int a = start_attr;
    // Columns count from 1 at the first cell inside the frame. Framed and 20 wide, columns 1 to 18
    // are cells 1 to 18; with both sides blank, columns 1 to 20 are cells 0 to 19. The row is not
    // shifted.
    const int first = column - (frame_blank(3) ? 1 : 0);
    const int framed_sides = (frame_blank(3) ? 0 : 1) + (frame_blank(5) ? 0 : 1);
    const int limit = width_ - framed_sides;

    int n = 0;
    const std::uint8_t keep = text_attr_;
    walk_markup(
        text,
        [&](ColourCode code, std::size_t) {
            // A colour code met once the line is full is not applied, so the colour in force at
            // that point is the one left behind.
            if (column + n > limit) return false;
            a = apply_colour_code(code, start_attr);
            return true;
        },
        [&](std::size_t at) -> std::size_t {
            if (column + n > limit) return 0;
            const auto ch = static_cast<std::uint8_t>(text[at]);
            text_attr_ = plain ? keep : static_cast<std::uint8_t>(a);
            if (ch == '\t') {
                // A tab is a fixed number of spaces, not a jump to a tab stop, and is cut at the
                // limit: from column 15 with limit 18, a width of 8 gives 4.
                for (int t = 0; t < tab_width_ && column + n <= limit; ++t) {
                    put_char(first + n, row, ' ');
                    ++n;
                }
            } else {
                put_char(first + n, row, ch);
                ++n;
            }
            text_attr_ = keep;
            return 1;
        });
    // A text that switches colour without switching back leaves the window in
    // the new colour; a plain write ignores colours altogether.
    if (!plain) text_attr_ = static_cast<std::uint8_t>(a);
    return n;
}

int Window::write_format(int column, int row, const char* format, ...) {
    char buffer[format_buffer_size];
    va_list args;
    va_start(args, format);
    // Longer output is cut to 2047 characters and the terminating zero. Colour codes that come in
    // through the arguments act like those in the format.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return write(column, row, buffer, false);
}

void Window::clear_line(int row, int start) {
    // start counts from the first cell inside the frame: framed and 20 wide, a start of 5 clears
    // cells 6 to 18.
    const int from = start + (frame_blank(3) ? 0 : 1);
    const int to = width_ - (frame_blank(5) ? 0 : 1);
    // As put_char cell by cell, with the guard taken once: the run screen
    // clears a line for every user it lists.
    platform::ScreenAccess access;
    for (int c = from; c < to; ++c) {
        if (platform::ScreenCell* cell = screen_cell(c, row)) *cell = {' ', text_attr_};
    }
}

void Window::draw_rule(int row, std::uint8_t ch) {
    if (ch == 0) ch = frame_[1];
    const std::uint8_t saved = text_attr_;
    text_attr_ = frame_attr_;
    for (int c = 1; c <= width_ - 2; ++c)
        put_char_clipped(c, row, ch);
    text_attr_ = saved;
}

void Window::shade_cell(int screen_column, int screen_row, int and_mask, int or_mask, int ch) {
    if (screen_column < 0 || screen_column >= screen_columns || screen_row < 0 ||
        screen_row >= screen_rows) {
        return;
    }
    // The masks work on the attribute alone: and_mask 0 replaces it by or_mask, while 0xF0 keeps
    // the background and blackens the foreground, 0x1F becoming 0x10. A negative ch leaves the
    // character.
    platform::ScreenAccess access;
    platform::ScreenCell& cell = *platform::cell(screen_column, screen_row);
    if (ch >= 0) cell.ch = static_cast<std::uint8_t>(ch);
    cell.attr = static_cast<std::uint8_t>((cell.attr & and_mask) | or_mask);
}

void Window::draw_attr_shadow() {
    // Two columns to the right and one row below; only the attribute changes.
    for (int c = x_ + 2; c <= x_ + width_ + 1; ++c)
        shade_cell(c, y_ + height_, 0, shadow_attr, -1);
    for (int r = y_ + 1; r <= y_ + height_ - 1; ++r) {
        shade_cell(x_ + width_, r, 0, shadow_attr, -1);
        shade_cell(x_ + width_ + 1, r, 0, shadow_attr, -1);
    }
}

void Window::draw_half_block_shadow() {
    // Half a row below and one column to the right: black half blocks over
    // the background that is already there.
    for (int c = x_ + 1; c <= x_ + width_; ++c)
        shade_cell(c, y_ + height_, 0xF0, 0x00, 0xDF);
    // The lower half block starts the shadow half a row down beside the top row. Below it, spaces
    // on a black background fill the column, and the mask 0x0F clears just that background.
    shade_cell(x_ + width_, y_, 0xF0, 0x00, 0xDC);
    for (int r = y_ + 1; r <= y_ + height_ - 1; ++r) {
        shade_cell(x_ + width_, r, 0x0F, 0x00, ' ');
    }
}

void Window::add_style(std::uint8_t bits) {
    // A visible window is hidden under its old style first; otherwise a change of SaveUnder or
    // shadow bits would not match what show saved.
    redraw_around(*this, [&] { style_ |= bits; });
}

void Window::remove_style(std::uint8_t bits) {
    redraw_around(*this, [&] { style_ &= static_cast<std::uint8_t>(~bits); });
}

int Window::width() const {
    return width_;
}
int Window::height() const {
    return height_;
}

std::uint8_t Window::attr_at(int column, int row) const {
    const platform::ScreenCell* cell = screen_cell(column, row);
    // Off the screen there is no colour to report, so callers that take the background from here,
    // as ShadowButton does, get black.
    if (cell == nullptr) return 0;
    platform::ScreenAccess access;
    return cell->attr;
}

}  // namespace zelmora
