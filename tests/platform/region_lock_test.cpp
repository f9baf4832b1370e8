#include "platform/region_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/fault_injection.h"
#include "tests/support/env_var.h"
#include "tests/support/scratch_dir.h"

namespace zelmora::platform {
namespace {

using test::ScratchDir;

TEST(RegionLock, TwoOpensOfOneFileExcludeEachOtherAsTwoDosHandles) {
    // Classic POSIX locks would let this process lock the same bytes twice;
    // these belong to the open file, so a second open is kept out.
    ScratchDir t;
    t.put("USERS.DAT", std::string(3072, '\0'));
    int a = ::open(t.path("USERS.DAT").c_str(), O_RDWR);
    int b = ::open(t.path("USERS.DAT").c_str(), O_RDWR);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    ASSERT_EQ(lock_region(a, 1024, 1024, LockKind::write), LockResult::locked);
    EXPECT_EQ(lock_region(b, 1024, 1024, LockKind::write), LockResult::held);
    EXPECT_EQ(lock_region(b, 2047, 1, LockKind::read), LockResult::held);
    // Exactly the record's bytes: its neighbours are free.
    EXPECT_EQ(lock_region(b, 0, 1024, LockKind::write), LockResult::locked);
    EXPECT_EQ(lock_region(b, 2048, 1024, LockKind::write), LockResult::locked);
    // Closing another descriptor of the file does not drop a's lock.
    int c = ::open(t.path("USERS.DAT").c_str(), O_RDONLY);
    ::close(c);
    EXPECT_EQ(lock_region(b, 1024, 1, LockKind::write), LockResult::held);
    ASSERT_TRUE(unlock_region(a, 1024, 1024));
    EXPECT_EQ(lock_region(b, 1024, 1024, LockKind::write), LockResult::locked);
    ::close(a);
    ::close(b);
}

// Whether another program could lock the bytes now with a classic fcntl
// lock, as a DOS emulator does: a child process tries, and says.
bool another_program_can_lock(const std::string& path, off_t start, off_t length) {
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(path.c_str(), O_RDWR);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = start;
        lock.l_len = length;
        ::_exit(fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0 ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(RegionLock, ALockOutlivesTheCloseOfAnyOtherDescriptorOfTheFile) {
    // A classic POSIX lock belongs to the process and goes with the first
    // close of any descriptor of the file, whoever opened it: a look at the
    // file's size or a second open elsewhere in the program would hand a
    // record we are writing to a node.
    ScratchDir t;
    t.put("USERS.DAT", std::string(3072, '\0'));
    const std::string path = t.path("USERS.DAT");
    int ours = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(ours, 0);
    ASSERT_EQ(lock_region(ours, 1024, 1024, LockKind::write), LockResult::locked);
    ASSERT_FALSE(another_program_can_lock(path, 1024, 1024));
    for (const int flags : {O_RDONLY, O_RDWR}) {
        SCOPED_TRACE(flags);
        ::close(::open(path.c_str(), flags));
        EXPECT_FALSE(another_program_can_lock(path, 1024, 1024));
        EXPECT_FALSE(another_program_can_lock(path, 2047, 1));
    }
    // A duplicate shares our open file: closing it leaves the lock too.
    ::close(::dup(ours));
    EXPECT_FALSE(another_program_can_lock(path, 1024, 1024));
    // The neighbours were never locked, and the record is free once unlocked.
    EXPECT_TRUE(another_program_can_lock(path, 0, 1024));
    EXPECT_TRUE(another_program_can_lock(path, 2048, 1024));
    ASSERT_TRUE(unlock_region(ours, 1024, 1024));
    EXPECT_TRUE(another_program_can_lock(path, 1024, 1024));
    ::close(ours);
}

int g_lock_error = 0;
int g_lock_fd = -1;
int fail_locks(const FaultPoint& point) {
    if (point.call != FileCall::lock) return 0;
    g_lock_fd = point.fd;
    return g_lock_error;
}

TEST(RegionLock, AnInjectedFaultFailsTheLockCallAsTheHostWould) {
    ScratchDir t;
    t.put("USERS.DAT", std::string(1024, '\0'));
    int fd = ::open(t.path("USERS.DAT").c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    {
        FaultScope faults(fail_locks);
        const std::pair<int, LockResult> cases[] = {{EAGAIN, LockResult::held},
                                                    {EACCES, LockResult::held},
                                                    {ENOLCK, LockResult::unsupported},
                                                    {EIO, LockResult::unsupported}};
        for (const auto& [error, result] : cases) {
            SCOPED_TRACE(error);
            g_lock_error = error;
            g_lock_fd = -1;
            EXPECT_EQ(lock_region(fd, 0, 1024, LockKind::write), result);
            EXPECT_EQ(g_lock_fd, fd);
        }
        g_lock_error = 0;
        EXPECT_EQ(lock_region(fd, 0, 1024, LockKind::write), LockResult::locked);
        EXPECT_TRUE(unlock_region(fd, 0, 1024));
    }
    // Reset at the end of the scope: the host decides again.
    g_lock_error = ENOLCK;
    EXPECT_EQ(lock_region(fd, 0, 1024, LockKind::write), LockResult::locked);
    ::close(fd);
}

// The answers the question gets, one per call, then success.
std::vector<int> g_probe_answers;
std::size_t g_probes = 0;
int answer_probes(const FaultPoint& point) {
    if (point.call != FileCall::probe) return 0;
    return g_probes < g_probe_answers.size() ? g_probe_answers[g_probes++] : 0;
}

TEST(RegionLock, AFileSystemThatRefusesTheQuestionTakesNoLocks) {
    ScratchDir t;
    t.put("SYSDAT1.DAT", std::string(4096, '\0'));
    FaultScope faults(answer_probes);
    struct Case {
        std::vector<int> answers;
        bool supported;
    };
    const Case cases[] = {
        {{ENOLCK}, false},      // a network share without a lock service
        {{EOPNOTSUPP}, false},  // a file system that has none
        {{EINVAL}, false},
        {{EINTR, 0}, true},  // a signal during the question: asked again
        {{}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers.empty() ? 0 : c.answers[0]);
        g_probe_answers = c.answers;
        g_probes = 0;
        EXPECT_EQ(region_locks_supported_at(t.path("SYSDAT1.DAT")),
                  std::optional<bool>(c.supported));
        EXPECT_EQ(g_probes, c.answers.size());
    }
}

TEST(RegionLock, ThisHostTakesThem) {
    EXPECT_TRUE(region_locks_supported());
}

TEST(RegionLock, TheFileSystemOfADataFileIsAskedWithoutLockingIt) {
    ScratchDir t;
    t.put("SYSDAT1.DAT", std::string(4096, '\0'));
    int node = ::open(t.path("SYSDAT1.DAT").c_str(), O_RDWR);
    ASSERT_GE(node, 0);
    ASSERT_EQ(lock_region(node, 0, 4096, LockKind::write), LockResult::locked);
    // A record a node holds does not make the answer wrong ...
    EXPECT_EQ(region_locks_supported_at(t.path("SYSDAT1.DAT")), std::optional<bool>(true));
    ASSERT_TRUE(unlock_region(node, 0, 4096));
    // ... and asking left no lock behind for the node to meet.
    int other = ::open(t.path("SYSDAT1.DAT").c_str(), O_RDWR);
    ASSERT_GE(other, 0);
    EXPECT_EQ(lock_region(other, 0, 0, LockKind::write), LockResult::locked);
    ::close(other);
    ::close(node);
    EXPECT_EQ(region_locks_supported_at(t.path("MISSING.DAT")), std::nullopt);
}

}  // namespace
}  // namespace zelmora::platform
