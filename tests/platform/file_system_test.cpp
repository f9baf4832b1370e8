/*
 * Runs the file system calls on DOS paths against a scratch directory that a DriveMapScope makes
 * drive C:, then looks at the real files through ScratchDir. Names on disk are often in another
 * case than the paths asked for, so the lookups must ignore case. The search path and file system
 * kind tests use host paths and need no drive map.
 */
#include "platform/file_system.h"

#include <gtest/gtest.h>
#include <sys/vfs.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/env_var.h"
#include "tests/support/scratch_dir.h"

namespace zelmora::platform {
namespace {

using test::DriveMapScope;
using test::ScratchDir;

TEST(FileSystem, CreatingAMissingFileNeverTouchesAnExistingOne) {
    ScratchDir t;
    t.mkdir("mwork");
    t.put("mwork/users.dat", "keep me");
    DriveMapScope drives("C=" + t.root());
    EXPECT_TRUE(create_file_if_missing("C:\\MWORK\\USERS.DAT"));
    EXPECT_EQ(t.get("mwork/users.dat"), "keep me");
    EXPECT_TRUE(create_file_if_missing("C:\\MWORK\\users.spm"));
    EXPECT_EQ(t.get("mwork/USERS.SPM"), "");
    int error = 0;
    // Three failures told apart by errno: a directory has the name, the parent directory is
    // missing, or the drive letter is not in the map.
    EXPECT_FALSE(create_file_if_missing("C:\\MWORK", &error));
    EXPECT_EQ(error, EISDIR);
    EXPECT_FALSE(create_file_if_missing("C:\\NOWHERE\\X.DAT", &error));
    EXPECT_EQ(error, ENOENT);
    EXPECT_FALSE(create_file_if_missing("Q:\\X.DAT", &error));
    EXPECT_EQ(error, ENODEV);
}

TEST(FileSystem, StatusDatesAndRemoval) {
    ScratchDir t;
    t.put("files/news.zip", "12345");
    DriveMapScope drives("C=" + t.root());
    auto status = file_status("C:\\FILES\\NEWS.ZIP");
    // Must stop the test here, as the next lines dereference the result.
    ASSERT_TRUE(status);
    EXPECT_FALSE(status->is_directory);
    EXPECT_EQ(status->size, 5);
    EXPECT_TRUE(is_directory("C:\\FILES"));
    EXPECT_TRUE(is_directory("C:\\"));
    EXPECT_FALSE(is_directory("C:\\FILES\\NEWS.ZIP"));
    EXPECT_FALSE(file_status("C:\\FILES\\OLD.ZIP"));

    DosDateTime when{{2001, 9, 8, 6}, {7, 6, 4, 0}};
    ASSERT_TRUE(set_file_date_time("C:\\FILES\\NEWS.ZIP", when));
    auto back = file_date_time("C:\\files\\news.zip");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->date.year, 2001);
    EXPECT_EQ(back->date.day, 8);
    EXPECT_EQ(back->time.hour, 7);
    EXPECT_EQ(back->time.second, 4);

    EXPECT_TRUE(make_directory("C:\\files\\new"));
    EXPECT_TRUE(t.exists("files/NEW"));
    // A directory is not removed by remove_file, even an empty one.
    EXPECT_FALSE(remove_file("C:\\FILES\\NEW"));
    EXPECT_TRUE(remove_file("C:\\FILES\\NEWS.ZIP"));
    EXPECT_FALSE(path_exists("C:\\FILES\\NEWS.ZIP"));
}

TEST(FileSystem, TheSearchPathAndTheProgramsOwnPath) {
    std::vector<std::string> dirs;
    {
        // The empty entry between the two colons means the current directory and comes back as
        // ".", in its place in the order. PATH is changed for this block only.
        test::EnvVar path("PATH", "/usr/bin::/opt/bbs");
        dirs = search_path_directories();
    }
    ASSERT_EQ(dirs.size(), 3u);
    EXPECT_EQ(dirs[0], "/usr/bin");
    EXPECT_EQ(dirs[1], ".");
    EXPECT_EQ(dirs[2], "/opt/bbs");
    std::string self = program_path();
    ASSERT_FALSE(self.empty());
    EXPECT_EQ(self.front(), '/');
    EXPECT_TRUE(path_exists(self));
}

TEST(FileSystem, TellsTheKindOfFileSystemThatHoldsADirectory) {
    ScratchDir t;
    t.put("FILE.TXT", "x");
    EXPECT_EQ(directory_file_system("/proc"), FileSystemKind::local);
    EXPECT_EQ(directory_file_system(t.path("FILE.TXT")), std::nullopt);  // not a directory
    EXPECT_EQ(directory_file_system(t.path("MISSING")), std::nullopt);
    struct statfs fs {};
    // Hosts where /dev/shm is missing or of another type skip this check without failing.
    if (statfs("/dev/shm", &fs) == 0 && static_cast<std::uint32_t>(fs.f_type) == 0x01021994) {
        EXPECT_EQ(directory_file_system("/dev/shm"), FileSystemKind::memory);
    }
}

}  // namespace
}  // namespace zelmora::platform
