#include "ui/spinner.h"

#include "platform/video_memory.h"
#include "ui/colour_scheme.h"

namespace zelmora {

namespace {

// Where a window of size 0 placed at this 1-based position puts its cell
// (1, 1): the window is first pulled onto the screen as every window is (its
// shadow's two columns and one row counted), then its cell (1, 1) is one
// right of and one below its corner. -1 when that cell is off the screen.
int spinner_cell(int position, int screen_extent, int shadow_extent) {
    int corner = position - 1;
    if (corner + shadow_extent > screen_extent) corner = screen_extent;
    const int cell = corner + 1;
    return (cell >= 0 && cell < screen_extent) ? cell : -1;
}

}  // namespace

Spinner::Spinner(int column, int row, std::string_view text, int period)
    : TimerTask(period),
      cell_column_(spinner_cell(column, platform::screen_columns, 2)),
      cell_row_(spinner_cell(row, platform::screen_rows, 1)),
      attr_(colour_scheme().window_text_attr),
      text_(text) {}

Spinner::~Spinner() = default;

void Spinner::tick() {
    // An empty text has nothing to show (and nothing to divide by).
    if (text_.empty()) return;
    put_cell(static_cast<std::uint8_t>(text_[step_ % text_.size()]));
    ++step_;
}

void Spinner::put_cell(std::uint8_t ch) {
    if (cell_column_ < 0 || cell_row_ < 0) return;
    std::uint8_t* cell = platform::video_address(
        platform::colour_segment, cell_row_ * platform::screen_columns * 2 + cell_column_ * 2);
    cell[0] = ch;
    cell[1] = attr_;
    platform::mark_timer_cell(cell_column_, cell_row_);
}

}  // namespace zelmora
