#include "platform/screen_cells.h"

#include <gtest/gtest.h>

#include <utility>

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

struct Painter {
    int runs = 0;
    char ch = 'P';
    static void paint(void* self) {
        auto& painter = *static_cast<Painter*>(self);
        ++painter.runs;
        // Drawing through cell() itself, as a real painter does.
        cell(2, 1)->ch = static_cast<std::uint8_t>(painter.ch);
    }
};

// Whichever way the cells are next reached, the drawing put off is there
// first, and it is drawn once.
TEST(ScreenCells, DrawingPutOffIsDoneOnceWhenTheCellsAreNextUsed) {
    using Use = void (*)();
    const std::pair<const char*, Use> uses[] = {
        {"cell", [] { (void)cell(0, 0); }},
        {"screen_cells", [] { (void)screen_cells(); }},
        {"scroll_cells_up", [] { scroll_cells_up(0, 10, 80, 2); }},
        {"paint_pending", [] { paint_pending(); }},
    };
    for (const auto& [name, use] : uses) {
        clear_screen_cells();
        Painter painter;
        set_pending_paint(&Painter::paint, &painter);
        EXPECT_EQ(painter.runs, 0) << name;
        use();
        EXPECT_EQ(painter.runs, 1) << name;
        EXPECT_EQ(screen_cells()[80 + 2].ch, 'P') << name;
        (void)cell(0, 0);
        EXPECT_EQ(painter.runs, 1) << name;
    }
    // Cleared after the painter ran: clear_screen_cells draws it first too.
    Painter painter;
    set_pending_paint(&Painter::paint, &painter);
    clear_screen_cells();
    EXPECT_EQ(painter.runs, 1);
    EXPECT_EQ(cell(2, 1)->ch, ' ');
}

TEST(ScreenCells, ASecondPainterDrawsTheFirstAndCancelledDrawingIsNotDone) {
    clear_screen_cells();
    Painter first{0, 'A'};
    Painter second{0, 'B'};
    set_pending_paint(&Painter::paint, &first);
    set_pending_paint(&Painter::paint, &first);  // the same again: still one to do
    EXPECT_EQ(first.runs, 0);
    set_pending_paint(&Painter::paint, &second);
    EXPECT_EQ(first.runs, 1);
    EXPECT_EQ(cell(2, 1)->ch, 'B');  // the second, drawn now
    EXPECT_EQ(second.runs, 1);

    set_pending_paint(&Painter::paint, &first);
    cancel_pending_paint(&second);  // not the pending one: it stays
    cancel_pending_paint(&first);
    paint_pending();
    EXPECT_EQ(first.runs, 1);
    EXPECT_EQ(cell(2, 1)->ch, 'B');
}

// With the timer thread running the cells may be read on that thread, so
// nothing is put off: a painter draws at once, and one pending is drawn as
// the thread starts.
TEST(ScreenCells, NothingIsPutOffWhileTheTimerThreadRuns) {
    clear_screen_cells();
    Painter pending;
    set_pending_paint(&Painter::paint, &pending);
    set_timer_thread_running(true);
    EXPECT_EQ(pending.runs, 1);
    Painter now{0, 'N'};
    set_pending_paint(&Painter::paint, &now);
    EXPECT_EQ(now.runs, 1);
    set_timer_thread_running(false);
    EXPECT_EQ(cell(2, 1)->ch, 'N');
    EXPECT_EQ(now.runs, 1);
}

}  // namespace
}  // namespace zelmora::platform
