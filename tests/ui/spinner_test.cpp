#include "ui/spinner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include "platform/fatal_error.h"
#include "platform/headless.h"
#include "platform/screen_cells.h"
#include "ui/colour_scheme.h"
#include "ui/error_boxes.h"
#include "ui/message_box.h"
#include "ui/timer_task.h"

namespace zelmora {
namespace {

using namespace std::chrono_literals;

// A cell as the tick thread may be writing it.
std::uint8_t cell_char(int column, int row) {
    std::lock_guard lock(platform::screen_mutex());
    return platform::cell(column, row)->ch;
}
std::uint8_t cell_attr(int column, int row) {
    std::lock_guard lock(platform::screen_mutex());
    return platform::cell(column, row)->attr;
}

class SpinnerTest : public testing::Test {
  protected:
    void SetUp() override {
        set_startup_colour_scheme();
        platform::clear_screen_cells();
    }
};

TEST_F(SpinnerTest, TurnsThroughItsTextOneCharacterATick) {
    Spinner spinner(20, 4, "|/-\\", 1);
    // Column 20, row 4 as given: the 0-based cell (20, 4).
    std::string shown;
    for (int i = 0; i < 6; ++i) {
        spinner.tick();
        shown += static_cast<char>(cell_char(20, 4));
    }
    EXPECT_EQ(shown, "|/-\\|/");
    EXPECT_EQ(cell_attr(20, 4), colour_scheme().window_text_attr);
    // Its neighbours are untouched.
    EXPECT_EQ(cell_char(19, 4), ' ');
    EXPECT_EQ(cell_char(21, 4), ' ');
    EXPECT_EQ(cell_char(20, 3), ' ');
}

// A box shown over a turning spinner: the main thread saves, fills and
// restores the cell the tick thread writes. (The ThreadSanitizer build runs
// this too, and reports any access that is not ordered with the ticks.)
TEST_F(SpinnerTest, ABoxOverATurningSpinnerDrawsAndRestoresSafely) {
    platform::force_headless(true);
    Spinner spinner(39, 11, "|/-\\", 1);
    TimerHook hook;
    TimerHook::add(&spinner);
    const auto until = std::chrono::steady_clock::now() + 300ms;
    int shown = 0;
    MessageBox box;
    box.set_title("Zelmora - Error");
    box.set_message("Unable to open: C:\\TRIBBS\\MWORK\\USERS.DAT");
    testing::internal::CaptureStderr();  // the box's line, once
    while (std::chrono::steady_clock::now() < until) {
        box.show();
        box.hide();
        ++shown;
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Zelmora - Error: Unable to open: C:\\TRIBBS\\MWORK\\USERS.DAT\n");
    platform::reset_headless();
    EXPECT_GT(shown, 0);
    // A tick that fell while the box stood was put away with it; the next
    // ones show again, in the spinner's colour.
    std::this_thread::sleep_for(150ms);
    const std::uint8_t ch = cell_char(39, 11);
    EXPECT_NE(std::string("|/-\\").find(static_cast<char>(ch)), std::string::npos) << int(ch);
    EXPECT_EQ(cell_attr(39, 11), colour_scheme().window_text_attr);
}

// A fatal error while the log is written shows its box over the spinner and
// ends the program, the tick thread stopped on the way out.
TEST_F(SpinnerTest, AFatalErrorWhileItTurnsEndsTheProgramCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            platform::force_headless(true);
            install_fatal_error_box();
            Spinner spinner(39, 11, "|/-\\", 1);
            TimerHook hook;
            TimerHook::add(&spinner);
            std::this_thread::sleep_for(100ms);
            fatal_error("Unable to write record %d of %s", 7, "C:\\TRIBBS\\MWORK\\USERS.DAT");
        },
        testing::ExitedWithCode(1), "Zelmora - Error: Unable to write record 7 of C:.*USERS.DAT");
}

TEST_F(SpinnerTest, IsPlacedAsAWindowOfSizeZeroWouldBe) {
    struct Place {
        int column, row;
        int cell_column, cell_row;
    };
    const Place places[] = {
        {1, 1, 1, 1},
        {78, 24, 78, 24},
        {79, 24, 79, 24},
        // Pulled onto the screen as a window is: its cell then lies off it.
        {80, 5, -1, 5},
        {5, 25, 5, -1},
    };
    for (const auto& p : places) {
        Spinner spinner(p.column, p.row, "*", 1);
        EXPECT_EQ(spinner.cell_column(), p.cell_column) << p.column;
        EXPECT_EQ(spinner.cell_row(), p.cell_row) << p.row;
    }
}

TEST_F(SpinnerTest, OffTheScreenOrWithoutTextItDrawsNothing) {
    std::array<platform::ScreenCell, platform::screen_cell_count> before;
    std::ranges::copy(platform::screen_cells(), before.begin());
    Spinner off(80, 25, "|/-\\", 1);
    Spinner empty(10, 10, "", 1);
    for (int i = 0; i < 4; ++i) {
        off.tick();
        empty.tick();
    }
    EXPECT_TRUE(std::ranges::equal(before, platform::screen_cells()));
}

// A spinner that notes, on the tick thread, the character each of its ticks
// left in its cell: the test reads what every tick drew, however late it
// gets to look.
class RecordingSpinner : public Spinner {
  public:
    RecordingSpinner() : Spinner(2, 2, "|/-\\", 1) {}
    void tick() override {
        Spinner::tick();
        // The tick thread holds the screen lock while tasks run.
        const int n = count.load();
        if (n < static_cast<int>(drawn.size())) {
            drawn[static_cast<std::size_t>(n)] = static_cast<char>(platform::cell(2, 2)->ch);
            count.store(n + 1);
        }
    }
    std::array<char, 64> drawn{};
    std::atomic<int> count{0};
};

TEST_F(SpinnerTest, KeepsItsLastCharacterWhenTheHookGoes) {
    RecordingSpinner spinner;
    {
        TimerHook hook;
        TimerHook::add(&spinner);
        const auto give_up = std::chrono::steady_clock::now() + 5s;
        while (spinner.count.load() < 5 && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(5ms);
        ASSERT_GE(spinner.count.load(), 5);
    }
    // Every tick on the tick thread drew the next character of the text.
    const int ticks = spinner.count.load();
    const std::string drawn(spinner.drawn.data(), static_cast<std::size_t>(ticks));
    std::string expected;
    for (int i = 0; i < ticks; ++i)
        expected += "|/-\\"[i % 4];
    EXPECT_EQ(drawn, expected);
    // The hook is gone: the cell keeps the last one and no tick follows.
    EXPECT_EQ(cell_char(2, 2), static_cast<std::uint8_t>(drawn.back()));
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(spinner.count.load(), ticks);
    EXPECT_EQ(cell_char(2, 2), static_cast<std::uint8_t>(drawn.back()));
}

}  // namespace
}  // namespace zelmora
