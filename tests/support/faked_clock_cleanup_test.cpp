// A program the tests run on a faked clock leaves nothing in /dev/shm,
// however it ends: the clock library's shared state is named after the
// process that set it up, and a helper that becomes the program (env -C) or
// a program that is killed never removes it itself.

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>

#include "tests/support/faked_clock.h"
#include "tests/support/terminal_session.h"

namespace zelmora::test {
namespace {

bool shared_state_left(pid_t pid) {
    const std::string id = std::to_string(pid);
    return std::filesystem::exists("/dev/shm/faketime_shm_" + id) ||
           std::filesystem::exists("/dev/shm/sem.faketime_sem_" + id);
}

TEST(FakedClock, AProgramStartedThroughEnvLeavesNoSharedState) {
    if (faketime_library().empty()) GTEST_SKIP() << "libfaketime is not installed";
    HeadlessProcess process({"/usr/bin/env", "-C", "/", "/bin/true"},
                            faked_clock("@2026-03-15 10:00:00"));
    const pid_t pid = process.pid();
    const auto result = process.wait_exit();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->exit_code, 0);
    EXPECT_FALSE(shared_state_left(pid));
}

TEST(FakedClock, AKilledProgramLeavesNoSharedState) {
    if (faketime_library().empty()) GTEST_SKIP() << "libfaketime is not installed";
    pid_t pid = -1;
    {
        SessionOptions options;
        options.environment = faked_clock("@2026-03-15 10:00:00");
        TerminalSession session({"/bin/sleep", "30"}, options);
        pid = session.pid();
        // The library sets its state up as the program starts.
        ASSERT_TRUE(session.wait_until([&] { return shared_state_left(pid); }, 5s));
        session.send_signal(SIGKILL);
        EXPECT_EQ(session.wait_exit(), 128 + SIGKILL);
    }
    EXPECT_FALSE(shared_state_left(pid));
}

}  // namespace
}  // namespace zelmora::test
