#pragma once
// The scrolling model of the text viewer: which line is on the first row,
// for a document of N lines shown R rows at a time.
//
// The view never scrolls past the last full page: a document of R lines or
// more always fills the page, and the end marker shows only below a
// document shorter than the page. The cursor row c is a place on the page
// that Up and Down move before the page itself moves; the viewer draws no
// bar for it.

#include <cstdint>

namespace zelmora {

class ScrollState {
  public:
    explicit ScrollState(std::uint8_t page_rows) : page_rows_(page_rows) {}

    void page_up();
    void page_down();
    void line_up();
    void line_down();
    void go_top();
    void go_bottom();
    // The line under the cursor row: top + cursor row.
    std::uint32_t current_line() const;
    std::uint32_t top() const;
    std::uint8_t cursor_row() const;
    std::uint32_t line_count() const;
    void add_lines(std::uint32_t n);
    void remove_lines(std::uint32_t n);

    std::uint8_t page_rows() const { return page_rows_; }
    void set_cursor_row(std::uint8_t c) { cursor_row_ = c; }

  private:
    std::uint32_t line_count_ = 0;
    std::uint32_t top_ = 0;
    std::uint8_t page_rows_;
    std::uint8_t cursor_row_ = 0;
};

}  // namespace zelmora
