#pragma once
// The saved contents of a rectangle of screen cells.
//
// Windows save what lies under them when shown and put it back when hidden;
// a snapshot can also be put back at another place. Cells are copied row by
// row as raw character/attribute pairs, so a restore is exact.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zelmora {

class ScreenSnapshot {
  public:
    ScreenSnapshot() = default;
    // A snapshot still holding cells puts them back where they were taken.
    ~ScreenSnapshot();
    ScreenSnapshot(const ScreenSnapshot&) = delete;
    ScreenSnapshot& operator=(const ScreenSnapshot&) = delete;

    // Saves columns x rows cells whose top-left cell is at the 1-based screen
    // position (column, row), replacing anything held before.
    void save(int column, int row, int columns, int rows);

    // Puts the saved cells back with their top-left cell at the 1-based
    // position (column, row); release frees them afterwards. Holding nothing,
    // it does nothing.
    void restore(int column, int row, bool release);

    bool holds_cells() const { return held_; }
    int column() const { return column_; }  // 0-based
    int row() const { return row_; }        // 0-based
    int width_bytes() const { return width_bytes_; }
    int rows() const { return rows_; }

  private:
    // Copies between video memory and the buffer; cells that would fall
    // outside video memory are left out both ways.
    void copy(std::ptrdiff_t top_left, bool to_screen);
    std::ptrdiff_t top_left_offset(int column, int row) const;

    int column_ = 0;
    int row_ = 0;
    int width_bytes_ = 0;
    int rows_ = 0;
    bool held_ = false;
    std::vector<std::uint8_t> cells_;
    std::uint16_t segment_ = 0;
    std::ptrdiff_t offset_ = 0;
};

}  // namespace zelmora
