#include "ui/screen_snapshot.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/video_memory.h"
#include "ui/video_segment.h"

namespace zelmora {

namespace {
std::ptrdiff_t row_distance() {
    return static_cast<std::ptrdiff_t>(platform::bios_column_count()) * 2;
}
}  // namespace

ScreenSnapshot::~ScreenSnapshot() {
    if (held_) restore(column_ + 1, row_ + 1, true);
}

std::ptrdiff_t ScreenSnapshot::top_left_offset(int column, int row) const {
    return static_cast<std::ptrdiff_t>(row - 1) * row_distance() +
           static_cast<std::ptrdiff_t>(column - 1) * 2;
}

void ScreenSnapshot::save(int column, int row, int columns, int rows) {
    column_ = column - 1;
    row_ = row - 1;
    width_bytes_ = std::max(columns, 0) * 2;
    rows_ = std::max(rows, 0);
    segment_ = video_segment();
    offset_ = top_left_offset(column, row);

    cells_.clear();
    held_ = false;
    try {
        cells_.resize(static_cast<std::size_t>(width_bytes_) * rows_);
    } catch (const std::bad_alloc&) {
        // Without a buffer the screen under the window is simply not
        // repaired later; nothing else depends on it.
        cells_ = {};
        return;
    }
    held_ = true;
    copy(offset_, false);
}

void ScreenSnapshot::restore(int column, int row, bool release) {
    if (!held_) return;
    segment_ = video_segment();
    copy(top_left_offset(column, row), true);
    if (release) {
        cells_ = {};
        held_ = false;
    }
}

void ScreenSnapshot::copy(std::ptrdiff_t top_left, bool to_screen) {
    // Rows are contiguous in video memory, so a rectangle that runs past the
    // right edge continues on the next row, as on the real adapter. Only the
    // bytes that lie inside the buffer are touched.
    // The rectangle may hold a spinner's cell that the timer thread writes.
    platform::VideoAccess access;
    std::uint8_t* video = platform::video_memory(segment_);
    const auto end = static_cast<std::ptrdiff_t>(platform::video_bytes);
    const std::ptrdiff_t distance = row_distance();
    for (int r = 0; r < rows_; ++r) {
        const std::ptrdiff_t start = top_left + r * distance;
        const std::ptrdiff_t from = std::max<std::ptrdiff_t>(start, 0);
        const std::ptrdiff_t to = std::min<std::ptrdiff_t>(start + width_bytes_, end);
        if (from >= to) continue;
        std::uint8_t* saved =
            cells_.data() + static_cast<std::size_t>(r) * width_bytes_ + (from - start);
        if (to_screen) {
            std::memcpy(video + from, saved, static_cast<std::size_t>(to - from));
        } else {
            std::memcpy(saved, video + from, static_cast<std::size_t>(to - from));
        }
    }
}

}  // namespace zelmora
