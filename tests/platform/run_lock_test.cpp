#include "platform/run_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "tests/support/as_unprivileged.h"
#include "tests/support/lock_holder.h"
#include "tests/support/scratch_dir.h"

namespace zelmora::platform {
namespace {

using test::ScratchDir;

TEST(RunLock, OneHolderAtATime) {
    ScratchDir dir;
    const std::string path = dir / "ZELMORA.LCK";
    {
        RunLock first = RunLock::try_acquire(path);
        ASSERT_EQ(first.result(), RunLock::Result::acquired) << first.error();
        EXPECT_EQ(first.host_path(), path);
        EXPECT_EQ(dir.get("ZELMORA.LCK"), std::to_string(::getpid()) + "\n");

        // A second open of the file is a second holder, even in this process.
        RunLock second = RunLock::try_acquire(path);
        EXPECT_EQ(second.result(), RunLock::Result::held);
        EXPECT_EQ(second.holder(), ::getpid());
    }
    // Released: the id is gone with it, and the next run gets the lock.
    EXPECT_EQ(dir.get("ZELMORA.LCK"), "");
    EXPECT_TRUE(RunLock::try_acquire(path).acquired());
}

TEST(RunLock, TheKernelDropsTheLockOfAKilledHolder) {
    ScratchDir dir;
    const std::string path = dir / "ZELMORA.LCK";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RunLock lock = RunLock::try_acquire(path);
        const char byte = lock.acquired() ? 'y' : 'n';
        (void)!::write(ready[1], &byte, 1);
        ::pause();
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'y');
    {
        RunLock busy = RunLock::try_acquire(path);
        EXPECT_EQ(busy.result(), RunLock::Result::held);
        EXPECT_EQ(busy.holder(), child);
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    // The killed holder's id is still written, but nobody holds the lock.
    RunLock after = RunLock::try_acquire(path);
    EXPECT_TRUE(after.acquired());
    EXPECT_EQ(dir.get("ZELMORA.LCK"), std::to_string(::getpid()) + "\n");
}

TEST(RunLock, ASymbolicLinkInItsPlaceIsRefused) {
    ScratchDir dir;
    dir.put("elsewhere", "keep me");
    ASSERT_EQ(::symlink((dir / "elsewhere").c_str(), (dir / "ZELMORA.LCK").c_str()), 0);
    RunLock lock = RunLock::try_acquire(dir / "ZELMORA.LCK");
    EXPECT_EQ(lock.result(), RunLock::Result::failed);
    EXPECT_EQ(lock.error(), ELOOP);
    EXPECT_EQ(dir.get("elsewhere"), "keep me");
}

TEST(RunLock, ADirectoryThatCannotBeWrittenIsAFailureWithItsReason) {
    ScratchDir dir;
    test::open_to_others(dir.root());
    dir.mkdir("ro");
    ::chmod((dir / "ro").c_str(), 0555);
    const std::string outcome = test::as_unprivileged_user([&] {
        RunLock lock = RunLock::try_acquire(dir / "ro/ZELMORA.LCK");
        return std::string(lock.result() == RunLock::Result::failed ? "failed" : "not failed") +
               " errno " + std::to_string(lock.error()) + " " + lock.host_path();
    });
    EXPECT_EQ(outcome, "failed errno " + std::to_string(EACCES) + " " + dir / "ro/ZELMORA.LCK");
    EXPECT_FALSE(dir.exists("ro/ZELMORA.LCK"));
    ::chmod((dir / "ro").c_str(), 0755);
}

// The probe tells what a run would meet and changes nothing: no file is
// created, no lock taken, the holder's id stays as written.
TEST(RunLockProbe, TellsWhatARunWouldMeetAndTakesNothing) {
    ScratchDir dir;
    const std::string path = dir / "ZELMORA.LCK";
    EXPECT_EQ(probe_run_lock(path).state, RunLockProbe::State::missing);
    EXPECT_FALSE(dir.exists("ZELMORA.LCK"));
    {
        RunLock run = RunLock::try_acquire(path);
        ASSERT_TRUE(run.acquired());
        const RunLockProbe held = probe_run_lock(path);
        EXPECT_EQ(held.state, RunLockProbe::State::held);
        EXPECT_EQ(held.holder, ::getpid());
        EXPECT_EQ(held.host_path, path);
        EXPECT_EQ(dir.get("ZELMORA.LCK"), std::to_string(::getpid()) + "\n");
    }
    const RunLockProbe free = probe_run_lock(path);
    EXPECT_EQ(free.state, RunLockProbe::State::free);
    EXPECT_EQ(free.holder, std::nullopt);
    // The probe took nothing: a run gets the lock after it.
    EXPECT_TRUE(RunLock::try_acquire(path).acquired());
}

// A classic record lock of another program names its process itself.
TEST(RunLockProbe, AClassicLockNamesItsProcess) {
    ScratchDir dir;
    dir.put("ZELMORA.LCK", "");
    const std::string path = dir / "ZELMORA.LCK";
    // Length 0: the whole file, however long it grows.
    test::LockHolder other(path);
    ASSERT_TRUE(other.lock(0, 0));
    const RunLockProbe held = probe_run_lock(path);
    EXPECT_EQ(held.state, RunLockProbe::State::held);
    EXPECT_EQ(held.holder, other.pid());
}

TEST(RunLockProbe, ALinkInTheLocksPlaceFailsAsARunWould) {
    ScratchDir dir;
    dir.put("elsewhere", "keep me");
    ASSERT_EQ(::symlink((dir / "elsewhere").c_str(), (dir / "ZELMORA.LCK").c_str()), 0);
    const RunLockProbe probe = probe_run_lock(dir / "ZELMORA.LCK");
    EXPECT_EQ(probe.state, RunLockProbe::State::failed);
    EXPECT_EQ(probe.error, ELOOP);
}

}  // namespace
}  // namespace zelmora::platform
