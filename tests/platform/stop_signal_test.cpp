// A second SIGTERM or SIGHUP, while the first has not yet ended the
// program, ends it at once: exit code 1, and still the line that tells a
// nightly job's mail why.

#include <signal.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/signals.h"

namespace zelmora::platform {
namespace {

void signalled_twice(int sig) {
    install_signal_handlers();
    ::raise(sig);  // noted; the program would stop at its next record
    ::raise(sig);
    std::_Exit(0);  // not reached
}

TEST(StopSignalDeathTest, ASecondStopEndsTheProgramAtOnceWithItsLine) {
    EXPECT_EXIT(signalled_twice(SIGTERM), ::testing::ExitedWithCode(1),
                "^Zelmora: stopped by SIGTERM\n$");
    EXPECT_EXIT(signalled_twice(SIGHUP), ::testing::ExitedWithCode(1),
                "^Zelmora: stopped by SIGHUP\n$");
}

}  // namespace
}  // namespace zelmora::platform
