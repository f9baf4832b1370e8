/*
 * Keeps one screen buffer for the whole process, whatever segment is asked for, and the lock and
 * cell list that let a timer thread draw into it. A VideoAccess scope locks only while that thread
 * is flagged as running, and a per-thread depth count lets scopes nest on the non-recursive mutex.
 * Marked cells gather in a fixed list until take_timer_cells empties it.
 */
#include "platform/video_memory.h"

#include <array>
#include <atomic>

namespace zelmora::platform {

namespace {
// One process-wide screen, as on the PC.
std::array<std::uint8_t, video_bytes> g_video = [] {
    std::array<std::uint8_t, video_bytes> v{};
    for (std::size_t i = 0; i < v.size(); i += 2) {
        v[i] = ' ';
        v[i + 1] = 0x07;
    }
    return v;
}();

// A spinner is one cell; a handful of tasks at most ever run together.
constexpr int timer_cell_capacity = 16;
std::array<int, timer_cell_capacity> g_timer_cells{};
int g_timer_cell_count = 0;
}  // namespace

std::uint8_t bios_video_port_low() {
    return 0xD4;
}

std::uint16_t bios_column_count() {
    return screen_columns;
}

std::uint8_t* video_memory(std::uint16_t /*segment*/) {
    return g_video.data();
}

void clear_video_memory() {
    for (std::size_t i = 0; i < g_video.size(); i += 2) {
        g_video[i] = ' ';
        g_video[i + 1] = 0x07;
    }
}

std::mutex& video_mutex() {
    static std::mutex mutex;
    return mutex;
}

namespace video_access_detail {
std::atomic<bool> timer_thread{false};
constinit thread_local int depth = 0;
}  // namespace video_access_detail

void set_timer_thread_running(bool running) {
    video_access_detail::timer_thread.store(running);
}

void VideoAccess::enter() {
    int& depth = video_access_detail::depth;
    // This thread already holds the mutex, and locking it again would deadlock. The scope is only
    // counted, and the outermost leave, which brings depth to 0, unlocks.
    if (depth > 0) {
        ++depth;
        locked_ = true;
        return;
    }
    if (!video_access_detail::timer_thread.load()) return;
    video_mutex().lock();
    depth = 1;
    locked_ = true;
}

void VideoAccess::leave() {
    if (--video_access_detail::depth == 0) video_mutex().unlock();
}

void mark_timer_cell(int column, int row) {
    if (column < 0 || column >= screen_columns || row < 0 || row >= screen_rows) return;
    // Column 5 of row 2 is cell 2 * 80 + 5 = 165. A cell marked twice takes one slot.
    const int cell = row * screen_columns + column;
    for (int i = 0; i < g_timer_cell_count; ++i) {
        if (g_timer_cells[i] == cell) return;
    }
    if (g_timer_cell_count < timer_cell_capacity) g_timer_cells[g_timer_cell_count++] = cell;
}

int take_timer_cells(int* out, int capacity) {
    int n = g_timer_cell_count < capacity ? g_timer_cell_count : capacity;
    for (int i = 0; i < n; ++i)
        out[i] = g_timer_cells[i];
    g_timer_cell_count = 0;
    return n;
}

}  // namespace zelmora::platform
