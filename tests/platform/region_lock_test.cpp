#include "platform/region_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/platform/scratch_tree.h"

namespace zelmora::platform {
namespace {

using platform_testing::ScratchTree;

TEST(RegionLock, TwoOpensOfOneFileExcludeEachOtherAsTwoDosHandles) {
    // Classic POSIX locks would let this process lock the same bytes twice;
    // these belong to the open file, so a second open is kept out.
    ScratchTree t;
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

TEST(RegionLock, ThisHostTakesThem) {
    EXPECT_TRUE(region_locks_supported());
}

}  // namespace
}  // namespace zelmora::platform
