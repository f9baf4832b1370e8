#pragma once
// Shows the screen cells (screen_cells.h) on the terminal, through ncursesw.
//
// The console starts lazily: the first screen update, idle call or key wait
// takes the terminal over (alternate screen, raw keyboard, colours), unless
// the program is headless. The entry routine may call start_console() itself
// to take it at a moment of its choosing. From then on the terminal is put
// back on every way out: stop_console(), the normal end and std::exit (an
// exit handler), and the rescue of the signal handlers for SIGTERM, SIGHUP
// and crashes.
//
// Updates send only the cells that changed since the last one; rows that
// moved as a whole (scroll_cells_up) reach the terminal as a scroll of its
// rows where that is less to send, as ncurses weighs it. Working loops
// call flush_screen_if_due() through the idle routine, which draws at most
// about 30 frames a second; key waits, sleeps (the before-wait hook) and the
// exit draw at once with flush_screen(). A terminal smaller than 80 x 25
// shows the top-left part of the screen.
//
// Every ncurses call happens under one mutex, because the timer thread shows
// its cells itself (show_timer_cells); the main thread's screen cells are only
// ever read on the main thread.

#include <string>

namespace zelmora::platform {

// Whether the terminal named by TERM can show the screen: TERM is set,
// terminfo knows it, and it can address the cursor. Otherwise `why` says
// what is wrong, for the sysop. Asks terminfo only; draws nothing.
bool terminal_drivable(std::string& why);

// Takes the terminal over now. False when headless, or when the terminal
// cannot be driven (then the program carries on headless).
bool start_console();
// Draws the last frame and gives the terminal back as it was found. Safe to
// call when the console never started, and more than once.
void stop_console();
bool console_active();

// Draws every changed cell and places the cursor now.
void flush_screen();
// The same, unless the last frame is less than 1/30 s old.
void flush_screen_if_due();
// Called by the timer thread after its tasks ran: shows the cells they
// marked (mark_timer_cell) without waiting for the main thread.
void show_timer_cells();

// How many bytes of input were already queued, typed before raw mode began,
// when the console took the terminal over, and had Enter mapped to a line
// feed; 0 on later calls. The keyboard reads a line feed among them as Enter.
int take_typed_ahead();

// A terminfo string capability of the terminal in use ("kf1"), empty when it
// has none or the console is not running. For the keyboard's decoder.
std::string terminfo_string(const char* capability);

// The frame rate limit, for the benchmarks: minimum milliseconds between
// frames drawn by flush_screen_if_due.
inline constexpr int frame_interval_ms = 33;

}  // namespace zelmora::platform
