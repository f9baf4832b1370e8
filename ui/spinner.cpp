#include "ui/spinner.h"

#include "platform/screen_cells.h"

namespace zelmora {

namespace {

// The window's cell (1, 1) on the screen, or -1 when it lies off the screen:
// a window of size 0 at the last column or row is pulled onto the screen's
// edge, so its cell (1, 1) would wrap into the next row or past the buffer.
int on_screen(int cell, int extent) {
    return (cell >= 0 && cell < extent) ? cell : -1;
}

}  // namespace

Spinner::Spinner(int column, int row, std::string_view text, int period)
    : TimerTask(period), window_(column, row, 0, 0), text_(text) {
    cell_column_ = on_screen(window_.x() + 1, platform::screen_columns);
    cell_row_ = on_screen(window_.y() + 1, platform::screen_rows);
}

Spinner::~Spinner() = default;

void Spinner::tick() {
    // An empty text has nothing to show (and nothing to divide by).
    if (text_.empty()) return;
    put_cell(static_cast<std::uint8_t>(text_[step_ % text_.size()]));
    ++step_;
}

void Spinner::put_cell(std::uint8_t ch) {
    if (cell_column_ < 0 || cell_row_ < 0) return;
    window_.put_char(1, 1, ch);
    platform::mark_timer_cell(cell_column_, cell_row_);
}

}  // namespace zelmora
