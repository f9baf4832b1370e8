/*
 * Moves a top line and a cursor row through a document; their sum is the current line. Paging
 * keeps the cursor row, except near either end, where it jumps to the first or last line.
 */
#include "setup/scroll_state.h"

#include <algorithm>

namespace zelmora {

// All counts are unsigned; every subtraction below is guarded so that it
// never wraps.

void ScrollState::page_up() {
    const std::uint32_t rows = page_rows_;
    if (top_ + cursor_row_ >= rows) {
        top_ -= std::min(top_, rows);
    } else {
        top_ = 0;
        cursor_row_ = 0;
    }
}

void ScrollState::page_down() {
    const std::uint32_t rows = page_rows_;
    // Below one full page, line_count_ - rows would wrap; an empty document changes nothing.
    if (line_count_ < rows) {
        if (line_count_ > 0) {
            cursor_row_ = static_cast<std::uint8_t>(line_count_ - 1);
            top_ = 0;
        }
    } else if (top_ + cursor_row_ + 1 > line_count_ - rows) {
        top_ = line_count_ - rows;
        cursor_row_ = static_cast<std::uint8_t>(rows - 1);
    } else {
        // With 100 lines and 25 rows, top 60 and row 0 move the top to 75, not 85; from row 15, 76
        // > 75 takes the branch above.
        top_ = std::min(top_ + rows, line_count_ - rows);
    }
}

void ScrollState::line_up() {
    if (cursor_row_ > 0) {
        --cursor_row_;
    } else if (top_ > 0) {
        --top_;
    }
}

void ScrollState::line_down() {
    // On the last row the page scrolls instead of the cursor.
    if (cursor_row_ + 1 >= page_rows_) {
        if (top_ + page_rows_ < line_count_) ++top_;
    } else if (line_count_ > 0 && top_ + cursor_row_ < line_count_ - 1) {
        ++cursor_row_;
    }
}

void ScrollState::go_top() {
    top_ = 0;
    cursor_row_ = 0;
}

void ScrollState::go_bottom() {
    const std::uint32_t rows = page_rows_;
    if (line_count_ < rows) {
        if (line_count_ > 0) {
            cursor_row_ = static_cast<std::uint8_t>(line_count_ - 1);
            top_ = 0;
        }
    } else {
        cursor_row_ = static_cast<std::uint8_t>(rows - 1);
        top_ = line_count_ - rows;
    }
}

std::uint32_t ScrollState::current_line() const {
    return top_ + cursor_row_;
}
std::uint32_t ScrollState::top() const {
    return top_;
}
std::uint8_t ScrollState::cursor_row() const {
    return cursor_row_;
}
std::uint32_t ScrollState::line_count() const {
    return line_count_;
}

void ScrollState::add_lines(std::uint32_t n) {
    line_count_ += n;
}

void ScrollState::remove_lines(std::uint32_t n) {
    line_count_ -= std::min(line_count_, n);
}

}  // namespace zelmora
