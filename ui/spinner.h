#pragma once
// A character that turns in one screen cell on the timer tick ("|/-\"), to
// show that the program is alive during work that shows nothing else.
//
// Spinner(column, row, ...) turns the cell one column right of and one row
// below the 1-based position given, i.e. the cell at 0-based (column, row):
// the spinner owns a window of size 0 placed at that position (never shown)
// and draws at its window position (1, 1), in that window's text colour.

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/timer_task.h"
#include "ui/window.h"

namespace zelmora {

class Spinner : public TimerTask {
  public:
    Spinner(int column, int row, std::string_view text, int period);
    ~Spinner() override;

    // Shows the next character of the text (on the tick thread).
    void tick() override;

    // The 0-based screen cell the spinner turns; off the screen when either
    // is -1 (then it draws nothing).
    int cell_column() const { return cell_column_; }
    int cell_row() const { return cell_row_; }

  private:
    // The one place the spinner touches the screen.
    void put_cell(std::uint8_t ch);

    Window window_;
    int cell_column_ = -1;
    int cell_row_ = -1;
    std::string text_;
    std::uint16_t step_ = 0;
};

}  // namespace zelmora
