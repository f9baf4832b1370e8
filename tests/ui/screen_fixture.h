#pragma once
// Reading and preparing the screen cells in the toolkit's tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen_cells.h"
#include "ui/colour_scheme.h"

namespace zelmora::testing {

using Cell = platform::ScreenCell;

}  // namespace zelmora::testing

namespace zelmora::platform {
inline std::ostream& operator<<(std::ostream& out, const ScreenCell& c) {
    char text[32];
    std::snprintf(text, sizeof text, "{%02X '%c' attr %02X}", c.ch,
                  c.ch >= 0x20 && c.ch < 0x7F ? c.ch : '?', c.attr);
    return out << text;
}
}  // namespace zelmora::platform

namespace zelmora::testing {

// The cell at 0-based screen column and row.
inline Cell cell(int column, int row) {
    return *platform::cell(column, row);
}

inline void set_cell(int column, int row, Cell c) {
    *platform::cell(column, row) = c;
}

// The characters of count cells from (column, row).
inline std::string text_at(int column, int row, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += static_cast<char>(cell(column + i, row).ch);
    return out;
}

// Every cell as its character byte and attribute byte, row by row.
inline std::vector<std::uint8_t> screen_bytes() {
    std::vector<std::uint8_t> bytes;
    for (const Cell& c : platform::screen_cells()) {
        bytes.push_back(c.ch);
        bytes.push_back(c.attr);
    }
    return bytes;
}

// The cell at 0-based (column, row) of a copy that screen_bytes made.
inline Cell cell(const std::vector<std::uint8_t>& screen, int column, int row) {
    const auto at = 2 * static_cast<std::size_t>(row * platform::screen_columns + column);
    return {screen.at(at), screen.at(at + 1)};
}

// Fills the screen with cells that differ in character and attribute from
// their neighbours, so that a cell restored to the wrong place shows.
inline void fill_pattern() {
    for (int r = 0; r < platform::screen_rows; ++r) {
        for (int c = 0; c < platform::screen_columns; ++c) {
            set_cell(c, r,
                     {static_cast<std::uint8_t>('!' + (r * 7 + c) % 90),
                      static_cast<std::uint8_t>(((r * 80 + c) * 37) % 256)});
        }
    }
}

// Compares the whole screen with an earlier copy and names the first
// differing cells.
inline ::testing::AssertionResult screen_equals(const std::vector<std::uint8_t>& before) {
    const std::vector<std::uint8_t> now = screen_bytes();
    std::string diffs;
    int count = 0;
    for (std::size_t i = 0; i < now.size(); i += 2) {
        if (now[i] != before[i] || now[i + 1] != before[i + 1]) {
            if (++count <= 8) {
                char text[96];
                std::snprintf(text, sizeof text, " (col %zu row %zu: %02X/%02X now %02X/%02X)",
                              (i / 2) % 80, i / 160, before[i], before[i + 1], now[i], now[i + 1]);
                diffs += text;
            }
        }
    }
    if (count == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << count << " cells differ:" << diffs;
}

// Every toolkit test starts from the program's scheme on a blank screen.
class ScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        set_startup_colour_scheme();
        platform::clear_screen_cells();
    }
    void TearDown() override { set_startup_colour_scheme(); }
};

}  // namespace zelmora::testing
