#pragma once
// The text cursor: its shape (hidden, or the normal underline) and its place.
//
// The screen cursor is console state, not part of the screen cells: the drawing
// code sets it and the renderer shows it at the next screen update. The state
// is atomic because the timer thread's prompt cell updates put the terminal
// cursor back where the main thread last left it.

namespace zelmora::platform {

void hide_cursor();
// The normal underline cursor.
void show_cursor();
bool cursor_shown();

// 1-based column (1-80) and row (1-25); values off the screen are clamped.
void set_cursor_position(int column, int row);
int cursor_column();
int cursor_row();

// Back to the start-up state: shown, at column 1, row 1.
void reset_cursor();

}  // namespace zelmora::platform
