/*
 * Keeps the cursor's visibility and 1-based position in atomics, so threads can read them without
 * a lock. Nothing here draws; callers fetch the state themselves.
 */
#include "platform/cursor.h"

#include <algorithm>
#include <atomic>

#include "platform/screen_cells.h"

namespace zelmora::platform {

namespace {
std::atomic<bool> g_shown{true};
std::atomic<int> g_column{1};
std::atomic<int> g_row{1};
}  // namespace

void hide_cursor() {
    g_shown.store(false);
}

void show_cursor() {
    g_shown.store(true);
}

bool cursor_shown() {
    return g_shown.load();
}

void set_cursor_position(int column, int row) {
    // Column 0 is stored as 1, and column 81 as 80.
    g_column.store(std::clamp(column, 1, screen_columns));
    g_row.store(std::clamp(row, 1, screen_rows));
}

int cursor_column() {
    return g_column.load();
}

int cursor_row() {
    return g_row.load();
}

void reset_cursor() {
    g_shown.store(true);
    g_column.store(1);
    g_row.store(1);
}

}  // namespace zelmora::platform
