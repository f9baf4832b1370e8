#include "platform/screen_cells.h"

#include <algorithm>
#include <array>
#include <atomic>

namespace zelmora::platform {

namespace {
// One process-wide screen: there is one terminal to show it on.
std::array<ScreenCell, screen_cell_count> g_cells{};

// The painter of drawing put off, and its context. Set and run on the main
// thread only, and only while no timer thread runs; atomic because the timer
// thread reads it through cell().
std::atomic<ScreenPainter> g_painter{nullptr};
void* g_painter_context = nullptr;

void paint_if_pending() {
    if (g_painter.load(std::memory_order_relaxed) != nullptr) [[unlikely]]
        paint_pending();
}

// A spinner is one cell; a handful of tasks at most ever run together.
constexpr std::size_t timer_cell_capacity = 16;
std::array<int, timer_cell_capacity> g_timer_cells{};
std::size_t g_timer_cell_count = 0;
}  // namespace

ScreenCell* cell(int x, int y) {
    paint_if_pending();
    const long index = static_cast<long>(y) * screen_columns + x;
    if (index < 0 || index >= screen_cell_count) return nullptr;
    return &g_cells[static_cast<std::size_t>(index)];
}

std::span<ScreenCell, screen_cell_count> screen_cells() {
    paint_if_pending();
    return g_cells;
}

void clear_screen_cells() {
    paint_if_pending();
    g_cells.fill(ScreenCell{});
}

void set_pending_paint(ScreenPainter painter, void* context) {
    if (g_painter.load(std::memory_order_relaxed) == painter && g_painter_context == context) {
        return;
    }
    paint_pending();
    if (screen_access_detail::timer_thread.load()) {
        painter(context);
        return;
    }
    g_painter_context = context;
    g_painter.store(painter, std::memory_order_relaxed);
}

void paint_pending() {
    const ScreenPainter painter = g_painter.exchange(nullptr, std::memory_order_relaxed);
    if (painter != nullptr) painter(g_painter_context);
}

void cancel_pending_paint(void* context) {
    if (g_painter_context == context) g_painter.store(nullptr, std::memory_order_relaxed);
}

void scroll_cells_up(int column, int row, int width, int height) {
    if (column < 0 || row < 0 || width <= 0 || height < 2 || column + width > screen_columns ||
        row + height > screen_rows) {
        return;
    }
    paint_if_pending();
    ScreenAccess access;  // a spinner may be turning in the rectangle
    const std::size_t stride = screen_columns;
    const std::size_t top =
        static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(column);
    const std::size_t rows_moved = static_cast<std::size_t>(height - 1);
    ScreenCell* const cells = g_cells.data();
    if (width == screen_columns) {
        // Whole rows lie end to end: one move.
        std::copy(cells + top + stride, cells + top + stride + rows_moved * stride, cells + top);
    } else {
        const std::size_t count = static_cast<std::size_t>(width);
        for (std::size_t r = 0; r < rows_moved; ++r) {
            ScreenCell* const to = cells + top + r * stride;
            std::copy(to + stride, to + stride + count, to);
        }
    }
}

std::mutex& screen_mutex() {
    static std::mutex mutex;
    return mutex;
}

namespace screen_access_detail {
std::atomic<bool> timer_thread{false};
constinit thread_local int depth = 0;
}  // namespace screen_access_detail

void set_timer_thread_running(bool running) {
    // Nothing is left for the timer thread to paint.
    if (running) paint_pending();
    screen_access_detail::timer_thread.store(running);
}

void ScreenAccess::enter() {
    int& depth = screen_access_detail::depth;
    if (depth > 0) {
        ++depth;
        locked_ = true;
        return;
    }
    if (!screen_access_detail::timer_thread.load()) return;
    screen_mutex().lock();
    depth = 1;
    locked_ = true;
}

void ScreenAccess::leave() {
    if (--screen_access_detail::depth == 0) screen_mutex().unlock();
}

void mark_timer_cell(int column, int row) {
    if (column < 0 || column >= screen_columns || row < 0 || row >= screen_rows) return;
    const int index = row * screen_columns + column;
    for (std::size_t i = 0; i < g_timer_cell_count; ++i) {
        if (g_timer_cells[i] == index) return;
    }
    if (g_timer_cell_count < timer_cell_capacity) g_timer_cells[g_timer_cell_count++] = index;
}

std::size_t take_timer_cells(int* out, std::size_t capacity) {
    const std::size_t n = g_timer_cell_count < capacity ? g_timer_cell_count : capacity;
    for (std::size_t i = 0; i < n; ++i)
        out[i] = g_timer_cells[i];
    g_timer_cell_count = 0;
    return n;
}

}  // namespace zelmora::platform
