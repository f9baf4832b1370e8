#include "ui/screen_snapshot.h"

#include <algorithm>
#include <new>

namespace zelmora {

ScreenSnapshot::~ScreenSnapshot() {
    if (held_) restore(column_ + 1, row_ + 1, true);
}

void ScreenSnapshot::save(int column, int row, int columns, int rows) {
    column_ = column - 1;
    row_ = row - 1;
    columns_ = std::max(columns, 0);
    rows_ = std::max(rows, 0);

    cells_.clear();
    held_ = false;
    try {
        cells_.resize(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_));
    } catch (const std::bad_alloc&) {
        // Without a buffer the screen under the window is simply not
        // repaired later; nothing else depends on it.
        cells_ = {};
        return;
    }
    held_ = true;
    copy(column_, row_, false);
}

void ScreenSnapshot::restore(int column, int row, bool release) {
    if (!held_) return;
    copy(column - 1, row - 1, true);
    if (release) {
        cells_ = {};
        held_ = false;
    }
}

void ScreenSnapshot::copy(int column, int row, bool to_screen) {
    // A window's shadow and the column beside it may reach past the right
    // edge: such a row continues on the next screen row, as the rows lie end
    // to end (screen_cells.h). Only cells on the screen are touched.
    // The rectangle may hold a spinner's cell that the timer thread writes.
    platform::ScreenAccess access;
    const auto screen = platform::screen_cells();
    const long end = platform::screen_cell_count;
    for (int r = 0; r < rows_; ++r) {
        const long start = static_cast<long>(row + r) * platform::screen_columns + column;
        const long from = std::max(start, 0L);
        const long to = std::min(start + columns_, end);
        if (from >= to) continue;
        const auto saved = cells_.begin() + static_cast<long>(r) * columns_ + (from - start);
        const auto shown = screen.begin() + from;
        if (to_screen) {
            std::copy(saved, saved + (to - from), shown);
        } else {
            std::copy(shown, shown + (to - from), saved);
        }
    }
}

}  // namespace zelmora
