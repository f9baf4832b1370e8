#pragma once
// The saved contents of a rectangle of screen cells.
//
// Windows save what lies under them when shown and put it back when hidden;
// a snapshot can also be put back at another place. Cells are copied row by
// row as they are, character and attribute, so a restore is exact.

#include <vector>

#include "platform/screen_cells.h"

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
    int columns() const { return columns_; }
    int rows() const { return rows_; }

  private:
    // Copies between the screen and the saved cells, the rectangle's
    // top-left cell at the 0-based screen position (column, row).
    void copy(int column, int row, bool to_screen);

    int column_ = 0;
    int row_ = 0;
    int columns_ = 0;
    int rows_ = 0;
    bool held_ = false;
    std::vector<platform::ScreenCell> cells_;
};

}  // namespace zelmora
