#pragma once
// A terminal emulator (libvterm) without a program behind it: a test feeds
// it bytes and reads the screen back, as a caller's terminal would show a
// file the BBS sends.

#include <memory>
#include <string>
#include <string_view>

#include "tests/support/terminal_session.h"

namespace zelmora::test {

class EmulatedScreen {
  public:
    explicit EmulatedScreen(int columns = 80, int rows = 25);
    ~EmulatedScreen();
    EmulatedScreen(const EmulatedScreen&) = delete;
    EmulatedScreen& operator=(const EmulatedScreen&) = delete;

    // UTF-8 text with control sequences, as a terminal receives it.
    void feed(std::string_view bytes);

    // 0-based column and row.
    ScreenCell cell(int column, int row) const;
    // One row as UTF-8, trailing blanks kept.
    std::string row_text(int row) const;
    int cursor_column() const { return cursor_column_; }
    int cursor_row() const { return cursor_row_; }
    int columns() const { return columns_; }
    int rows() const { return rows_; }

  private:
    struct Emulator;
    friend struct EmulatedScreenCallbacks;

    std::unique_ptr<Emulator> emulator_;
    int columns_;
    int rows_;
    int cursor_column_ = 0;
    int cursor_row_ = 0;
};

// What a caller's code page 437 terminal makes of bytes the BBS sends, as
// UTF-8 for the emulator: control bytes (below 20h, and 7Fh) act as
// controls, every byte from 80h up is its PC glyph.
std::string cp437_terminal_stream(std::string_view bytes);

}  // namespace zelmora::test
