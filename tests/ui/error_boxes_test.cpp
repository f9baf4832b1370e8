/*
 * Checks the command-line and fatal error boxes in headless mode, where the message goes to
 * standard error as a title, a colon, the text and a line feed. The tests capture that output and,
 * where the screen matters, compare it with a copy taken beforehand. Headless mode, the keyboard
 * and the fatal error handler are shared state, so the fixture resets them around each of its
 * tests.
 */
#include "ui/error_boxes.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fatal_error.h"
#include "platform/headless.h"
#include "tests/ui/screen_fixture.h"
#include "ui/keyboard.h"

namespace zelmora {
namespace {

using testing::fill_pattern;
using testing::screen_bytes;
using testing::screen_equals;

class ErrorBoxesTest : public testing::ScreenTest {
  protected:
    void SetUp() override {
        testing::ScreenTest::SetUp();
        platform::force_headless(true);
        reset_keyboard();
    }
    // Undoes what a test may have left behind, such as an installed handler or an unread key,
    // before the base fixture ends.
    void TearDown() override {
        platform::reset_fatal_error_handler();
        reset_keyboard();
        platform::reset_headless();
        testing::ScreenTest::TearDown();
    }
};

TEST_F(ErrorBoxesTest, CommandLineErrorHeadlessWritesTheMessage) {
    fill_pattern();
    const auto before = screen_bytes();
    ::testing::internal::CaptureStderr();
    show_command_line_error("Invalid parameter - Q");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Command-line Error: Invalid parameter - Q\n");
    EXPECT_TRUE(screen_equals(before));
}

TEST_F(ErrorBoxesTest, TextFromTheCommandLineIsNeverAFormat) {
    ::testing::internal::CaptureStderr();
    // Used as a format, %s and %n would make the output function look for arguments that were not
    // passed.
    show_command_line_error("Invalid parameter - %s%n");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Command-line Error: Invalid parameter - %s%n\n");
}

TEST_F(ErrorBoxesTest, AKeyPressedEndsTheWait) {
    push_key('x');
    ::testing::internal::CaptureStderr();
    show_command_line_error("Syntax Error - -F");
    ::testing::internal::GetCapturedStderr();
    // The pushed key was consumed by the wait and is not left for the next reader.
    EXPECT_FALSE(key_available());
}

TEST_F(ErrorBoxesTest, FatalErrorBoxIsInstalledAsTheHandler) {
    install_fatal_error_box();
    EXPECT_EQ(platform::fatal_error_handler(), &show_fatal_error_box);
}

TEST_F(ErrorBoxesTest, FatalErrorBoxShowsTheMessageAndPutsTheScreenBack) {
    fill_pattern();
    const auto before = screen_bytes();
    ::testing::internal::CaptureStderr();
    show_fatal_error_box("Unable to open: C:\\TRIBBS\\MWORK\\USERS.DAT (100%)");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Zelmora - Error: Unable to open: C:\\TRIBBS\\MWORK\\USERS.DAT (100%)\n");
    EXPECT_TRUE(screen_equals(before));
}

// No fixture here: the statement runs in a child process, which sets up headless mode and the
// handler for itself and leaves the parent's unchanged.
TEST(FatalErrorBoxDeath, FatalErrorEndsWithExitCodeOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            platform::force_headless(true);
            install_fatal_error_box();
            fatal_error("Possibly Corrupted Data File: %s", "USERS.DAT");
        },
        ::testing::ExitedWithCode(1), "Zelmora - Error: Possibly Corrupted Data File: USERS.DAT");
}

}  // namespace
}  // namespace zelmora
