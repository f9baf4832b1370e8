#pragma once
// Emulated PC text video memory.
//
// The drawing code writes characters and attributes straight into a text
// buffer laid out as a colour adapter's memory at segment B800h: 25 rows of
// 80 cells, each cell a code page 437 character byte followed by its
// attribute byte (background * 16 + foreground). Keeping the DOS layout lets
// the window and snapshot code do its address arithmetic unchanged, and lets
// tests read every cell back. The terminal renderer shows this buffer; it is
// the only reader besides the program itself.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace zelmora::platform {

inline constexpr int screen_columns = 80;
inline constexpr int screen_rows = 25;
inline constexpr std::size_t video_bytes = screen_columns * screen_rows * 2;

inline constexpr std::uint16_t colour_segment = 0xB800;
inline constexpr std::uint16_t mono_segment = 0xB000;

// The BIOS data area values the drawing code consults: the low byte of the
// video controller's port (0xD4 means a colour adapter) and the text column
// count.
std::uint8_t bios_video_port_low();
std::uint16_t bios_column_count();

// The first byte of the text buffer for a segment. Both segments name the one
// emulated buffer, so a mistaken monochrome address still lands on screen.
std::uint8_t* video_memory(std::uint16_t segment);

// A far address in the DOS sense: segment and offset into video memory.
inline std::uint8_t* video_address(std::uint16_t segment, std::size_t offset) {
    return video_memory(segment) + offset;
}

// Blanks the whole buffer (space on attribute 07h), as a fresh text screen.
void clear_video_memory();

// The program draws from its main thread only, and the renderer reads the
// buffer on that same thread, so ordinary drawing needs no lock. The one
// exception is the timer thread, which turns a spinner in its own cell while
// the main thread works: it holds this mutex while its tasks run, and the
// renderer holds it while it copies the buffer. Tests that read a cell a
// timer task owns take it too.
std::mutex& video_mutex();

// While the timer thread runs, the main thread's own drawing may meet the
// spinner's cell too (a box shown over it, a fatal error during the log, the
// box's saved background): every access to the buffer is then made under
// VideoAccess, which takes video_mutex() for its scope. With no timer thread
// it takes nothing and costs one atomic load. Nested uses on one thread (a
// timer task drawing through a window) take the lock once.
void set_timer_thread_running(bool running);

namespace video_access_detail {
extern std::atomic<bool> timer_thread;
// How deep this thread is in VideoAccess scopes that hold the lock.
extern constinit thread_local int depth;
}  // namespace video_access_detail

// The test for the common case, no timer thread and no lock held, is inline:
// drawing takes a VideoAccess for every cell it writes.
class VideoAccess {
  public:
    VideoAccess() {
        if (video_access_detail::depth > 0 || video_access_detail::timer_thread.load()) enter();
    }
    ~VideoAccess() {
        if (locked_) leave();
    }
    VideoAccess(const VideoAccess&) = delete;
    VideoAccess& operator=(const VideoAccess&) = delete;

  private:
    void enter();
    void leave();
    bool locked_ = false;
};

// Called by a timer task, with video_mutex() held, for each cell it wrote
// (0-based column and row). The timer thread then shows those cells at once,
// because the main thread may not reach a key wait or an idle call for a
// long while, which is exactly when a spinner matters. Cells outside the
// screen are ignored; when the small list is full the cell is left to the
// next ordinary screen update.
void mark_timer_cell(int column, int row);

// Moves the marked cells into `out` (at most `capacity` of them, each as
// row * screen_columns + column) and empties the list. Caller holds
// video_mutex().
int take_timer_cells(int* out, int capacity);

}  // namespace zelmora::platform
