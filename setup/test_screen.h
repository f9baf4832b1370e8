#pragma once
// The setup program's test screen: one window that checks, in a single pass,
// whether the values on the setup screens would work, and shows "Pass",
// "Fail" or "N/A" against each item. It reads the fields as they stand, so
// the sysop can test before saving, and changes none of them.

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

    // Draws the headings and labels, writes every result, then waits for one
    // key, which it consumes.
    void run();

  private:
    void write_label(int column, int row, const char* label);

    SetupScreen& screen_;
    Window window_;
};

}  // namespace zelmora
