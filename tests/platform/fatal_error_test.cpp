#include "platform/fatal_error.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "tests/support/fatal_capture.h"
#include "tests/support/scratch_dir.h"

namespace zelmora::platform {
namespace {

using test::ScratchDir;

// Sends standard output to a file, so that a dying child's output can be
// read back by the parent byte for byte.
void stdout_to(const std::string& path) {
    std::fflush(stdout);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(fd, 1);
    ::close(fd);
}

void say_goodbye() {
    std::fputs("exit handlers ran\n", stderr);
}

class FatalError : public ::testing::Test {
  protected:
    // The child is forked without a new exec, so it writes into this very
    // scratch tree, which the parent then reads.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "fast"); }
    void TearDown() override { reset_fatal_error_handler(); }
    ScratchDir t_;
};

TEST_F(FatalError, PrintsTheMessageAndExitsWithOneThroughExitHandlers) {
    const std::string out = t_.path("stdout");
    EXPECT_EXIT(
        {
            stdout_to(out);
            std::atexit(say_goodbye);
            fatal_error("Unable to open: %s", "C:\\TRIBBS\\MWORK\\USERS.DAT");
        },
        ::testing::ExitedWithCode(1), "exit handlers ran");
    EXPECT_EQ(t_.get("stdout"), "Unable to open: C:\\TRIBBS\\MWORK\\USERS.DAT\n");
}

TEST_F(FatalError, ThePlainFormMakesControlCharactersHarmless) {
    const std::string out = t_.path("stdout");
    // A file name from the data, with a screen clear and a CSI in it.
    EXPECT_EXIT(
        {
            stdout_to(out);
            fatal_error("Unable to open: %s\n", "C:\\X\x1b[2J\x9bn\x07.DAT");
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(t_.get("stdout"), "Unable to open: C:\\X?[2J?n?.DAT\n");
}

TEST_F(FatalError, ThePlainFormWritesAtMost1024Bytes) {
    const std::string out = t_.path("stdout");
    const std::string long_name(3000, 'N');
    EXPECT_EXIT(
        {
            stdout_to(out);
            fatal_error("Possibly Corrupted Data File: %s", long_name.c_str());
        },
        ::testing::ExitedWithCode(1), "");
    std::string expected = ("Possibly Corrupted Data File: " + long_name).substr(0, 1024) + "\n";
    EXPECT_EQ(t_.get("stdout"), expected);
}

TEST_F(FatalError, AReplacedHandlerReceivesTheFormattedMessage) {
    set_fatal_error_handler(test::throwing_fatal_handler);
    EXPECT_THROW(fatal_error("Invalid conference: %d.", 4), test::FatalReport);
    EXPECT_EQ(test::last_fatal_message(), "Invalid conference: 4.");
    // Up to the box form's 2048 bytes (with their NUL) reach the handler.
    EXPECT_THROW(fatal_error("%s", std::string(5000, 'x').c_str()), test::FatalReport);
    EXPECT_EQ(test::last_fatal_message(), std::string(2047, 'x'));
    reset_fatal_error_handler();
    EXPECT_EQ(fatal_error_handler(), &plain_fatal_error_handler);
}

void returning_handler(const char* message) {
    std::fprintf(stderr, "box: %s\n", message);
}

void failing_handler(const char* message) {
    // A box that cannot be shown and reports that fatally in turn.
    fatal_error("box failed while showing: %s", message);
}

TEST_F(FatalError, EndsTheProgramEvenWhenTheHandlerDoesNot) {
    EXPECT_EXIT(
        {
            set_fatal_error_handler(returning_handler);
            fatal_error("Invalid language number: %d.", 7);
        },
        ::testing::ExitedWithCode(1), "box: Invalid language number: 7.");
    const std::string out = t_.path("stdout");
    EXPECT_EXIT(
        {
            stdout_to(out);
            set_fatal_error_handler(failing_handler);
            fatal_error("first");
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(t_.get("stdout"), "box failed while showing: first\n");
}

}  // namespace
}  // namespace zelmora::platform
