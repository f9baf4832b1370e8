#include "ui/spinner.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include "platform/video_memory.h"
#include "ui/colour_scheme.h"
#include "ui/timer_task.h"

namespace zelmora {
namespace {

using namespace std::chrono_literals;

// A cell as the tick thread may be writing it.
std::uint8_t cell_char(int column, int row) {
    std::lock_guard lock(platform::video_mutex());
    return platform::video_address(platform::colour_segment, row * 160 + column * 2)[0];
}
std::uint8_t cell_attr(int column, int row) {
    std::lock_guard lock(platform::video_mutex());
    return platform::video_address(platform::colour_segment, row * 160 + column * 2)[1];
}

class SpinnerTest : public testing::Test {
  protected:
    void SetUp() override {
        set_startup_colour_scheme();
        platform::clear_video_memory();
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
    std::array<std::uint8_t, platform::video_bytes> before;
    std::memcpy(before.data(), platform::video_memory(platform::colour_segment), before.size());
    Spinner off(80, 25, "|/-\\", 1);
    Spinner empty(10, 10, "", 1);
    for (int i = 0; i < 4; ++i) {
        off.tick();
        empty.tick();
    }
    EXPECT_EQ(
        std::memcmp(before.data(), platform::video_memory(platform::colour_segment), before.size()),
        0);
}

TEST_F(SpinnerTest, KeepsItsLastCharacterWhenTheHookGoes) {
    Spinner spinner(2, 2, "|/-\\", 1);
    {
        TimerHook hook;
        TimerHook::add(&spinner);
        // Four different characters in turn, on the tick thread.
        std::string seen;
        const auto give_up = std::chrono::steady_clock::now() + 5s;
        while (seen.size() < 5 && std::chrono::steady_clock::now() < give_up) {
            const char c = static_cast<char>(cell_char(2, 2));
            if (c != ' ' && (seen.empty() || seen.back() != c)) seen += c;
            std::this_thread::sleep_for(5ms);
        }
        ASSERT_GE(seen.size(), 5u);
        // Wherever it started, it goes on in the order of its text.
        const std::string cycle = "|/-\\|/-\\|";
        EXPECT_NE(cycle.find(seen), std::string::npos) << seen;
    }
    const std::uint8_t last = cell_char(2, 2);
    EXPECT_NE(std::string("|/-\\").find(static_cast<char>(last)), std::string::npos);
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(cell_char(2, 2), last);
}

}  // namespace
}  // namespace zelmora
