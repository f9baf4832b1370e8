#pragma once
// The setup program's test screen: one window that checks, in a single pass,
// whether the values on the setup screens would work, and shows "Pass",
// "Fail" or "N/A" against each item. It reads the fields as they stand, so
// the sysop can test before saving, and changes none of them.
//
// A result alone does not tell a sysop what to mend, so each line keeps its
// reason too: a marker stands beside one line (the first that failed), the
// window's free bottom row says why that line came out as it did, the arrow
// keys move the marker, and Enter shows the whole reason with the drive map
// in force. Any other key ends the screen, as before.

#include <array>
#include <cstddef>

#include "setup/test_screen_checks.h"
#include "ui/window.h"

namespace zelmora {

class SetupScreen;

class TestScreen {
  public:
    // Creates the window over the main screen; shows nothing.
    explicit TestScreen(SetupScreen& screen);
    TestScreen(const TestScreen&) = delete;
    TestScreen& operator=(const TestScreen&) = delete;
    // Puts the main screen back.
    ~TestScreen();

    // Draws the headings and labels, writes every result, then answers keys
    // until one that it does not use, which it consumes.
    void run();

    // The lines of the screen, down the left group and then the right one.
    static constexpr std::size_t line_count = 14;

  private:
    void write_label(int column, int row, const char* label);
    // Runs every check in its order, writing each result as it comes.
    void run_checks();
    // Puts the marker beside a line and its reason in the free row.
    void select(std::size_t line);

    SetupScreen& screen_;
    Window window_;
    std::array<CheckOutcome, line_count> outcomes_;
    std::size_t selected_ = 0;
};

}  // namespace zelmora
