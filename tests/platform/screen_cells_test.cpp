#include "platform/screen_cells.h"

#include <gtest/gtest.h>

namespace zelmora::platform {
namespace {

TEST(ScreenCells, TwentyFiveRowsOfEightyBlankCells) {
    clear_screen_cells();
    ScreenCell* first = cell(0, 0);
    ScreenCell* last = cell(79, 24);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last - first, 1999);
    EXPECT_EQ(last->ch, ' ');
    EXPECT_EQ(last->attr, 0x07);
}

TEST(ScreenCells, RowsLieEndToEnd) {
    // A column past the right edge is on the next row; before the first cell
    // and after the last there is none.
    EXPECT_EQ(cell(80, 3), cell(0, 4));
    EXPECT_EQ(cell(-1, 4), cell(79, 3));
    EXPECT_EQ(cell(-1, 0), nullptr);
    EXPECT_EQ(cell(80, 24), nullptr);
    EXPECT_EQ(cell(0, 25), nullptr);
}

}  // namespace
}  // namespace zelmora::platform
