/*
 * Saves rectangles of screen cells, overwrites them and checks what restoring brings back. The
 * snapshot takes 1-based positions, while the cell helpers and its own column() and row() are
 * 0-based, so (5, 3) in save is cell (4, 2). The last argument of restore tells whether the saved
 * cells are let go; a snapshot that still holds them restores them when destroyed.
 */
#include "ui/screen_snapshot.h"

#include <gtest/gtest.h>

#include "tests/ui/screen_fixture.h"

namespace zelmora {
namespace {

using testing::cell;
using testing::Cell;
using testing::fill_pattern;
using testing::screen_bytes;
using testing::screen_equals;
using testing::set_cell;

class ScreenSnapshotTest : public testing::ScreenTest {};

// Does not clip: the rectangle must lie on the screen.
void scribble(int column, int row, int columns, int rows) {
    for (int r = row; r < row + rows; ++r) {
        for (int c = column; c < column + columns; ++c)
            set_cell(c, r, {'#', 0x4F});
    }
}

TEST_F(ScreenSnapshotTest, RestoresExactlyWhatWasSaved) {
    fill_pattern();
    const auto before = screen_bytes();
    ScreenSnapshot snapshot;
    snapshot.save(5, 3, 10, 4);
    EXPECT_EQ(snapshot.column(), 4);
    EXPECT_EQ(snapshot.row(), 2);
    EXPECT_EQ(snapshot.columns(), 10);
    EXPECT_EQ(snapshot.rows(), 4);
    scribble(4, 2, 10, 4);
    snapshot.restore(5, 3, true);
    EXPECT_TRUE(screen_equals(before));
    EXPECT_FALSE(snapshot.holds_cells());
}

// Moved right by one, the 10 by 4 rectangle carries cell (4, 2) to (5, 2) and its last cell, (13,
// 5), to (14, 5).
TEST_F(ScreenSnapshotTest, RestoredAtAnotherPlaceShowsTheSameCellsThere) {
    fill_pattern();
    const Cell first = cell(4, 2);
    const Cell last = cell(13, 5);
    const Cell beside = cell(4, 3);
    ScreenSnapshot snapshot;
    snapshot.save(5, 3, 10, 4);
    snapshot.restore(6, 3, false);
    EXPECT_EQ(cell(5, 2), first);
    EXPECT_EQ(cell(14, 5), last);
    // Left of the restored rectangle nothing changed.
    EXPECT_EQ(cell(4, 3), beside);
    EXPECT_TRUE(snapshot.holds_cells());
}

TEST_F(ScreenSnapshotTest, EmptySnapshotRestoresNothing) {
    fill_pattern();
    const auto before = screen_bytes();
    ScreenSnapshot snapshot;
    snapshot.restore(1, 1, true);
    EXPECT_TRUE(screen_equals(before));
}

// Were the cells still held, the second restore would paint the old pattern over the scribble.
TEST_F(ScreenSnapshotTest, ReleasedSnapshotRestoresNothingAgain) {
    fill_pattern();
    ScreenSnapshot snapshot;
    snapshot.save(1, 1, 4, 1);
    snapshot.restore(1, 1, true);
    scribble(0, 0, 4, 1);
    const auto scribbled = screen_bytes();
    snapshot.restore(1, 1, true);
    EXPECT_TRUE(screen_equals(scribbled));
}

TEST_F(ScreenSnapshotTest, DestroyedWhileHoldingPutsTheCellsBack) {
    fill_pattern();
    const auto before = screen_bytes();
    {
        ScreenSnapshot snapshot;
        // Covers columns 69 to 79 and rows 19 to 24, ending exactly in the bottom right corner.
        snapshot.save(70, 20, 11, 6);
        scribble(69, 19, 11, 6);
    }
    EXPECT_TRUE(screen_equals(before));
}

TEST_F(ScreenSnapshotTest, RectangleRunningOffTheScreenStaysOnIt) {
    // The last row of a rectangle that runs past column 80 would continue
    // beyond the end of the buffer; only the cells inside are kept.
    fill_pattern();
    const auto before = screen_bytes();
    ScreenSnapshot snapshot;
    snapshot.save(75, 24, 12, 2);
    scribble(74, 23, 6, 2);
    // Each row is 12 cells from column 74: six fit and six run on to the start of the next row.
    // For the first row those are columns 0 to 5 of row 24, so they are overwritten and must come
    // back too.
    scribble(0, 24, 6, 1);
    snapshot.restore(75, 24, true);
    EXPECT_TRUE(screen_equals(before));
}

}  // namespace
}  // namespace zelmora
