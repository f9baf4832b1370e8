// Record locks as another program on the same machine sees them.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bbs/shared_file.h"
#include "platform/fatal_error.h"
#include "platform/fault_injection.h"
#include "platform/retry_wait.h"
#include "platform/signals.h"
#include "platform/wait_hook.h"
#include "tests/support/env_var.h"
#include "tests/support/fatal_capture.h"
#include "tests/support/lock_holder.h"
#include "tests/support/scratch_dir.h"

namespace zelmora {
namespace {

using test::DriveMapScope;
using test::LockHolder;
using test::ScratchDir;

constexpr std::int64_t size = 1024;

// The wait hook counts the waits and, on the chosen one, has the other
// program let go of its lock; the release is answered before the hook
// returns, so the next attempt is sure to find the record free.
int g_waits = 0;
int g_release_at = 0;
LockHolder* g_holder = nullptr;
std::int64_t g_release_start = 0;

void on_wait() {
    if (++g_waits == g_release_at && g_holder != nullptr) {
        g_holder->unlock(g_release_start, size);
    }
}

class SharedFileLocks : public ::testing::Test {
  protected:
    SharedFileLocks() : drives_("C=" + t_.root()) {
        std::string users;
        for (char c : {'1', '2', '3'})
            users += std::string(size, c);
        t_.put("tribbs/mwork/users.dat", users);
        node_ = std::make_unique<LockHolder>(t_.path("tribbs/mwork/users.dat"));
        g_waits = 0;
        g_release_at = 0;
        g_holder = node_.get();
        platform::set_before_wait_hook(on_wait);
        platform::set_retry_interval(std::chrono::milliseconds(1));
        set_share_loaded(true);
        users_.open("C:\\TRIBBS\\MWORK\\USERS.DAT");
    }
    ~SharedFileLocks() override {
        set_held_bytes_watch({});
        g_holder = nullptr;
        platform::set_before_wait_hook(nullptr);
        platform::reset_retry_interval();
        set_share_loaded(false);
    }
    static std::int64_t at(long record) { return (record - 1) * size; }
    // The same place as an index into the file's bytes.
    static std::size_t offset(long record) { return static_cast<std::size_t>(at(record)); }
    char first_byte() const { return static_cast<char>(users_.record()[0]); }

    ScratchDir t_;
    DriveMapScope drives_;
    test::ThrowingFatalErrors fatal_errors_;
    std::unique_ptr<LockHolder> node_;
    SharedFile users_{size};
};

TEST_F(SharedFileLocks, AReadWaitsForANodesLockAndSucceedsOnceItIsReleased) {
    ASSERT_TRUE(node_->lock(at(2), size));
    g_release_at = 3;
    g_release_start = at(2);
    users_.read_record(2);
    EXPECT_EQ(first_byte(), '2');
    EXPECT_EQ(g_waits, 3);
}

TEST_F(SharedFileLocks, AReadOrWriteGivesUpAfterSixtyNineAttempts) {
    ASSERT_TRUE(node_->lock(at(2), size));
    SharedHandle& handle = *users_.handle();
    char buffer[size];
    std::memset(buffer, 'x', sizeof buffer);
    ASSERT_TRUE(handle.seek(at(2), SEEK_SET));
    EXPECT_EQ(locked_read(buffer, size, 1, handle), 0u);
    EXPECT_EQ(g_waits, 68);  // 69 attempts, a wait between each two
    EXPECT_EQ(buffer[0], 'x');
    ASSERT_TRUE(handle.seek(at(2), SEEK_SET));
    EXPECT_EQ(locked_write(buffer, size, 1, handle), 0u);
    EXPECT_EQ(t_.get("tribbs/mwork/users.dat").substr(offset(2), 1), "2");
    // Even one byte of overlap is a conflict.
    ASSERT_TRUE(handle.seek(at(2) - 1, SEEK_SET));
    EXPECT_EQ(locked_read(buffer, 2, 1, handle), 0u);
}

TEST_F(SharedFileLocks, OtherRecordsAreNotHeldUp) {
    ASSERT_TRUE(node_->lock(at(2), size));
    users_.read_record(1);
    EXPECT_EQ(first_byte(), '1');
    users_.read_record(3);
    users_.write_record(3);
    users_.write_record(4);
    EXPECT_EQ(users_.record_count(), 4);
    EXPECT_EQ(g_waits, 0);
}

TEST_F(SharedFileLocks, ARecordWeHoldCannotBeLockedByAnotherProgram) {
    bool checked = false;
    users_.update_record(2, [&](std::span<std::uint8_t> record) {
        EXPECT_FALSE(node_->lock(at(2), size));
        EXPECT_FALSE(node_->lock(at(2) + size - 1, 1));
        EXPECT_TRUE(node_->lock(at(1), size));
        EXPECT_TRUE(node_->lock(at(3), size));
        node_->unlock(0, 0);
        record[0] = 'U';
        checked = true;
    });
    ASSERT_TRUE(checked);
    // Released afterwards, with the change on disk.
    EXPECT_TRUE(node_->lock(at(2), size));
    EXPECT_EQ(t_.get("tribbs/mwork/users.dat")[offset(2)], 'U');
}

TEST_F(SharedFileLocks, ClosingAnotherHandleOfTheFileLeavesOurRecordLocked) {
    // Opening the file again elsewhere in the program (another file kind's
    // open, the check of the board's file system) and closing it must not
    // hand the record we are changing to a node.
    bool checked = false;
    users_.update_record(2, [&](std::span<std::uint8_t> record) {
        {
            SharedFile other{size};
            other.open("C:\\TRIBBS\\MWORK\\USERS.DAT");
            other.read_record(1);
        }
        detect_share(t_.path("tribbs/mwork/users.dat"));
        EXPECT_FALSE(node_->lock(at(2), size));
        EXPECT_FALSE(node_->lock(at(2) + size - 1, 1));
        record[0] = 'U';
        checked = true;
    });
    ASSERT_TRUE(checked);
    EXPECT_TRUE(node_->lock(at(2), size));
    EXPECT_EQ(t_.get("tribbs/mwork/users.dat")[offset(2)], 'U');
}

TEST_F(SharedFileLocks, TwoHandlesOfOneFileInThisProgramWaitForEachOther) {
    // As two DOS handles would: the second waits for the record the first
    // holds, for the whole bound, and then touches nothing.
    SharedFile again{size};
    again.open("C:\\TRIBBS\\MWORK\\USERS.DAT");
    bool checked = false;
    users_.update_record(2, [&](std::span<std::uint8_t> record) {
        SharedHandle& other = *again.handle();
        char buffer[size];
        std::memset(buffer, 'x', sizeof buffer);
        ASSERT_TRUE(other.seek(at(2), SEEK_SET));
        EXPECT_EQ(locked_read(buffer, size, 1, other), 0u);
        EXPECT_EQ(g_waits, 68);
        EXPECT_EQ(buffer[0], 'x');
        // Its neighbours are free to the second handle.
        again.read_record(3);
        EXPECT_EQ(again.record()[0], '3');
        EXPECT_EQ(g_waits, 68);
        record[0] = 'V';
        checked = true;
    });
    ASSERT_TRUE(checked);
    // Released: the second handle gets the record now, at once.
    g_waits = 0;
    again.read_record(2);
    EXPECT_EQ(again.record()[0], 'V');
    EXPECT_EQ(g_waits, 0);
}

TEST_F(SharedFileLocks, AWriteReleasesExactlyTheBytesItLocked) {
    ASSERT_TRUE(node_->lock(at(1), size));
    users_.read_record(3);
    users_.record()[0] = 'W';
    users_.write_record(2);
    EXPECT_TRUE(node_->lock(at(2), size));
    EXPECT_EQ(t_.get("tribbs/mwork/users.dat")[offset(2)], 'W');
    EXPECT_EQ(g_waits, 0);
}

TEST_F(SharedFileLocks, AnUpdateWaitsForTheRecordToo) {
    ASSERT_TRUE(node_->lock(at(3), size));
    g_release_at = 1;
    g_release_start = at(3);
    users_.update_record(3, [](std::span<std::uint8_t> record) { record[1] = '!'; });
    EXPECT_EQ(g_waits, 1);
    EXPECT_EQ(t_.get("tribbs/mwork/users.dat").substr(offset(3), 3), "3!3");
}

TEST_F(SharedFileLocks, ARecordHeldForeverEndsTheRunAfterAFewReopens) {
    ASSERT_TRUE(node_->lock(at(2), size));
    EXPECT_THROW(users_.read_record(2), std::runtime_error);
    EXPECT_EQ(test::last_fatal_message(),
              "Unable to read record 2 of C:\\TRIBBS\\MWORK\\USERS.DAT");
    // The first try and 3 reopens, 69 attempts each with 68 waits between.
    EXPECT_EQ(g_waits, 4 * 68);
}

// Lock calls that fail otherwise than by a conflict, the first
// g_failing_locks of them (-1: all) with g_lock_errno.
int g_failing_locks = 0;
int g_lock_errno = 0;
int failing_lock_service(const platform::FaultPoint& point) {
    if (point.call != platform::FileCall::lock || g_failing_locks == 0) return 0;
    if (g_failing_locks > 0) --g_failing_locks;
    return g_lock_errno;
}

TEST_F(SharedFileLocks, AFailingLockServiceIsWaitedOutLikeAHeldLock) {
    platform::FaultScope faults(failing_lock_service);
    for (int error : {ENOLCK, EIO, EINVAL}) {
        SCOPED_TRACE(error);
        g_lock_errno = error;
        g_failing_locks = 3;
        g_waits = 0;
        users_.read_record(2);
        EXPECT_EQ(first_byte(), '2');
        EXPECT_EQ(g_waits, 3);
    }
}

TEST_F(SharedFileLocks, ARecordIsNeverWrittenOrReadUnlocked) {
    platform::FaultScope faults(failing_lock_service);
    g_lock_errno = ENOLCK;
    g_failing_locks = -1;
    std::memset(users_.record().data(), 'W', size);
    EXPECT_THROW(users_.write_record(2), std::runtime_error);
    EXPECT_EQ(test::last_fatal_message(),
              "Unable to write record 2 of C:\\TRIBBS\\MWORK\\USERS.DAT");
    EXPECT_EQ(t_.get("tribbs/mwork/users.dat").substr(offset(2), size), std::string(size, '2'));
    EXPECT_THROW(users_.read_record(3), std::runtime_error);
    EXPECT_EQ(users_.record()[0], 'W');
    // The copy of an attachment takes no file lock either: it waits, then
    // fails, instead of copying while a node may write.
    int error = 0;
    g_waits = 0;
    EXPECT_EQ(shared_open(t_.path("tribbs/mwork/users.dat"), "rb", Sharing::deny_write, &error),
              nullptr);
    EXPECT_EQ(g_waits, 68);
}

// A file system that takes no locks: the question whether it does, and
// every lock call, fail with ENOLCK.
int no_locks_here(const platform::FaultPoint& point) {
    const bool refused =
        point.call == platform::FileCall::probe || point.call == platform::FileCall::lock;
    return refused ? ENOLCK : 0;
}

TEST_F(SharedFileLocks, OnAFileSystemWithoutLocksNoRecordWaits) {
    // Were locks taken for granted there, every access would fail its lock,
    // wait out the bound and reopen, and the run would end on the first
    // record.
    platform::FaultScope faults(no_locks_here);
    detect_share(t_.path("tribbs/mwork/users.dat"));
    EXPECT_FALSE(share_loaded());
    users_.read_record(2);
    EXPECT_EQ(first_byte(), '2');
    users_.update_record(3, [](std::span<std::uint8_t> record) { record[0] = 'u'; });
    users_.write_record(4);  // the buffer, as the update left it, appended
    EXPECT_EQ(g_waits, 0);
    const std::string users = t_.get("tribbs/mwork/users.dat");
    EXPECT_EQ(users.size(), 4u * size);
    EXPECT_EQ(users.substr(offset(3), 2), "u3");
    EXPECT_EQ(users.substr(offset(4), 2), "u3");
}

TEST_F(SharedFileLocks, WithoutFileSharingNoLockIsRequested) {
    set_share_loaded(false);
    ASSERT_TRUE(node_->lock(at(2), size));
    users_.read_record(2);
    EXPECT_EQ(first_byte(), '2');
    users_.update_record(2, [](std::span<std::uint8_t> record) { record[0] = 'n'; });
    EXPECT_EQ(t_.get("tribbs/mwork/users.dat")[offset(2)], 'n');
    EXPECT_EQ(g_waits, 0);
}

TEST_F(SharedFileLocks, DenyWriteKeepsWritersOutForAsLongAsTheFileIsOpen) {
    ASSERT_TRUE(node_->lock(at(3), 1));
    int error = 0;
    EXPECT_EQ(shared_open("C:\\TRIBBS\\MWORK\\USERS.DAT", "rb", Sharing::deny_write, &error),
              nullptr);
    EXPECT_EQ(error, EAGAIN);
    EXPECT_EQ(g_waits, 68);
    ASSERT_TRUE(node_->unlock(at(3), 1));

    auto source = shared_open("C:\\TRIBBS\\MWORK\\USERS.DAT", "rb", Sharing::deny_write);
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->holds_file_lock());
    EXPECT_FALSE(node_->lock(at(3), 1));
    char block[size];
    EXPECT_EQ(locked_read(block, size, 1, *source), 1u);
    // The block read took no lock of its own, so none was dropped either.
    EXPECT_FALSE(node_->lock(0, 1));
    source.reset();
    EXPECT_TRUE(node_->lock(0, 0));
}

TEST_F(SharedFileLocks, AStopRequestWhileWaitingForARecordEndsTheProgramAtOnce) {
    GTEST_FLAG_SET(death_test_style, "fast");
    ASSERT_TRUE(node_->lock(at(2), size));
    for (const int sig : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        EXPECT_EXIT(
            {
                platform::install_signal_handlers();
                // The real interval: a minute of waits, were it not for the stop.
                platform::reset_retry_interval();
                alarm(5);  // a wait that the stop did not end dies of SIGALRM
                std::thread([sig] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(200));
                    ::kill(::getpid(), sig);
                }).detach();
                std::memset(users_.record().data(), 'W', size);
                users_.write_record(2);
                std::_Exit(3);  // never reached: the write must not happen
            },
            ::testing::ExitedWithCode(1), "");
        // The record was never touched.
        EXPECT_EQ(t_.get("tribbs/mwork/users.dat").substr(offset(2), size), std::string(size, '2'));
    }
}

// When each wait began, for the test of the real schedule.
std::vector<std::chrono::steady_clock::time_point> g_wait_times;
void note_wait() {
    g_wait_times.push_back(std::chrono::steady_clock::now());
    on_wait();
}

TEST_F(SharedFileLocks, TheRealWaitsBeginAtAMillisecondAndGrowToASecond) {
    // The one test that waits out the real schedule: the node lets go on the
    // eleventh wait, after 1 + 2 + ... + 512 ms, and that wait is a second.
    using namespace std::chrono_literals;
    platform::reset_retry_interval();
    platform::set_before_wait_hook(note_wait);
    g_wait_times.clear();
    ASSERT_TRUE(node_->lock(at(1), size));
    g_release_at = 11;
    g_release_start = at(1);
    const auto start = std::chrono::steady_clock::now();
    users_.read_record(1);
    g_wait_times.push_back(std::chrono::steady_clock::now());
    EXPECT_EQ(first_byte(), '1');
    ASSERT_EQ(g_waits, 11);
    ASSERT_EQ(g_wait_times.size(), 12u);
    const std::chrono::milliseconds least[] = {1ms,  2ms,   4ms,   8ms,   16ms,  32ms,
                                               64ms, 128ms, 256ms, 512ms, 1000ms};
    for (std::size_t i = 0; i < 11; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_GE(g_wait_times[i + 1] - g_wait_times[i], least[i]);
    }
    // The ten short waits take about a second in all, not ten.
    EXPECT_LT(g_wait_times[10] - start, 3s);
}

// Whoever shows the sysop why the run stands still is told what it waits
// for: before every wait the file, the records and the time so far, and
// once when the access goes on. An access that does not wait tells nothing.
TEST_F(SharedFileLocks, TheWatchLearnsWhatEachWaitIsFor) {
    struct Told {
        std::string file;
        long first = 0;
        long records = 0;
        std::chrono::milliseconds waited{};
    };
    std::vector<Told> told;
    int ended = 0;
    HeldBytesWatch watch;
    watch.waiting = [&](const HeldBytes& held, std::chrono::milliseconds waited) {
        EXPECT_EQ(ended, 0);
        told.push_back({std::string(held.file), held.first_record, held.records, waited});
    };
    watch.ended = [&] { ++ended; };
    set_held_bytes_watch(watch);

    users_.read_record(1);
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(ended, 0);

    ASSERT_TRUE(node_->lock(at(2), size));
    g_release_at = 3;
    g_release_start = at(2);
    users_.read_record(2);
    EXPECT_EQ(first_byte(), '2');
    ASSERT_EQ(told.size(), 3u);
    for (const Told& t : told) {
        EXPECT_EQ(t.file, "USERS.DAT");
        EXPECT_EQ(t.first, 2);
        EXPECT_EQ(t.records, 1);
    }
    EXPECT_LE(told[0].waited, told[1].waited);
    EXPECT_LE(told[1].waited, told[2].waited);
    EXPECT_EQ(ended, 1);

    // Several records under one lock; and bytes of a stream, named by the
    // file's own name on the host.
    told.clear();
    ended = 0;
    g_waits = 0;
    g_release_at = 1;
    ASSERT_TRUE(node_->lock(at(2), size));
    std::vector<std::uint8_t> three(3 * size);
    users_.read_records(1, three);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].first, 1);
    EXPECT_EQ(told[0].records, 3);
    EXPECT_EQ(ended, 1);

    told.clear();
    ended = 0;
    g_waits = 0;
    ASSERT_TRUE(node_->lock(at(2), size));
    SharedHandle& handle = *users_.handle();
    char buffer[size];
    ASSERT_TRUE(handle.seek(at(2), SEEK_SET));
    EXPECT_EQ(locked_read(buffer, size, 1, handle), 1u);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].file, "users.dat");
    EXPECT_EQ(told[0].records, 0);
    EXPECT_EQ(ended, 1);
}

}  // namespace
}  // namespace zelmora
