#pragma once
// The screen as the program draws it: 25 rows of 80 cells, each a code page
// 437 character and its colour attribute (background * 16 + foreground).
//
// The drawing code writes cells here and the terminal renderer shows them;
// tests read every cell back. Rows follow one another in one run of cells,
// row 0 first.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>

namespace zelmora::platform {

inline constexpr int screen_columns = 80;
inline constexpr int screen_rows = 25;
inline constexpr int screen_cell_count = screen_columns * screen_rows;

struct ScreenCell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = 0x07;
    bool operator==(const ScreenCell&) const = default;
};

// The cell at 0-based column x and row y. A column past the right edge
// reaches into the following row, as the rows lie end to end: drawing that
// runs over the edge of the screen lands on the next row rather than being
// lost. A position before the first cell or after the last gives nullptr.
ScreenCell* cell(int x, int y);

// Every cell, row by row.
std::span<ScreenCell, screen_cell_count> screen_cells();

// Blanks the whole screen (space on attribute 07h), as a fresh text screen.
void clear_screen_cells();

// Moves the cells of a rectangle one row up, in one operation: the rows
// below its top row go up by one within its `width` columns from `column`,
// the top row's cells are gone, and the bottom row keeps its cells
// (the caller draws the new one). 0-based; a rectangle that is not wholly on
// the screen, or has fewer than two rows, is left alone.
void scroll_cells_up(int column, int row, int width, int height);

// Drawing put off until the cells are next looked at. A part of the screen
// that changes far faster than a terminal shows it (the run's list, a line
// for every user) keeps only its latest state and registers a painter; the
// painter runs once, on the next use of cell(), screen_cells(),
// scroll_cells_up() or clear_screen_cells(), or when paint_pending() is
// called, so that whoever reads or draws the cells finds them as if every
// change had been drawn at once. A second painter runs the first before it
// takes its place. While the timer thread runs nothing is put off: the
// painter runs at once, on the thread that registers it.
using ScreenPainter = void (*)(void* context);
void set_pending_paint(ScreenPainter painter, void* context);
// Runs the pending painter, if any, and forgets it.
void paint_pending();
// Forgets the painter without running it, when it is `context`'s.
void cancel_pending_paint(void* context);

// The program draws from its main thread only, and the renderer reads the
// cells on that same thread, so ordinary drawing needs no lock. The one
// exception is the timer thread, which turns a spinner in its own cell while
// the main thread works: it holds this mutex while its tasks run, and the
// renderer holds it while it copies the cells. Tests that read a cell a
// timer task owns take it too.
std::mutex& screen_mutex();

// While the timer thread runs, the main thread's own drawing may meet the
// spinner's cell too (a box shown over it, a fatal error during the log, the
// box's saved background): every access to the cells is then made under
// ScreenAccess, which takes screen_mutex() for its scope. With no timer
// thread it takes nothing and costs one atomic load. Nested uses on one
// thread (a timer task drawing through a window) take the lock once.
void set_timer_thread_running(bool running);

namespace screen_access_detail {
extern std::atomic<bool> timer_thread;
// How deep this thread is in ScreenAccess scopes that hold the lock.
extern constinit thread_local int depth;
}  // namespace screen_access_detail

// The test for the common case, no timer thread and no lock held, is inline:
// drawing takes a ScreenAccess for every cell it writes.
class ScreenAccess {
  public:
    ScreenAccess() {
        if (screen_access_detail::depth > 0 || screen_access_detail::timer_thread.load()) {
            enter();
        }
    }
    ~ScreenAccess() {
        if (locked_) leave();
    }
    ScreenAccess(const ScreenAccess&) = delete;
    ScreenAccess& operator=(const ScreenAccess&) = delete;

  private:
    void enter();
    void leave();
    bool locked_ = false;
};

// Called by a timer task, with screen_mutex() held, for each cell it wrote
// (0-based column and row). The timer thread then shows those cells at once,
// because the main thread may not reach a key wait or an idle call for a
// long while, which is exactly when a spinner matters. Cells outside the
// screen are ignored; when the small list is full the cell is left to the
// next ordinary screen update.
void mark_timer_cell(int column, int row);

// Moves the marked cells into `out` (at most `capacity` of them, each as
// row * screen_columns + column) and empties the list. Caller holds
// screen_mutex().
std::size_t take_timer_cells(int* out, std::size_t capacity);

}  // namespace zelmora::platform
