/*
 * Tests how DOS paths are checked and drives classified when drive letters are mapped to host
 * directories. The fixture maps C and D to scratch directories and E to one that is never created;
 * its tests each build a DriveTable on that mapping and query it. Tests that need a certain
 * current directory enter it before building the table.
 */
#include "config/drive_table.h"

#include <gtest/gtest.h>
#include <sys/vfs.h>

#include <filesystem>
#include <string>

#include "tests/support/env_var.h"
#include "tests/support/scratch_dir.h"

namespace zelmora {
namespace {

using test::CurrentDirScope;
using test::DriveMapScope;
using test::ScratchDir;

class DriveTableTest : public ::testing::Test {
  protected:
    DriveTableTest()
        : drives_("C=" + t_.path("c") + ";E=" + t_.path("unplugged") + ";D=" + t_.path("d")) {
        t_.mkdir("c/tribbs/mwork");
        t_.put("c/tribbs/zelmora.ini", "");
        t_.mkdir("d");
    }
    // Must stay ahead of drives_: members are built in this order, and the mapping takes its paths
    // from t_.
    ScratchDir t_;
    DriveMapScope drives_;
};

TEST_F(DriveTableTest, ChecksDrivesAndDirectories) {
    DriveTable table;
    const struct {
        const char* path;
        PathCheck result;
    } cases[] = {
        {"Q:\\X", PathCheck::no_drive},
        {"q:\\", PathCheck::no_drive},
        {"C:\\NOSUCHDIR", PathCheck::no_directory},
        {"C:\\", PathCheck::ok},
        {"C:", PathCheck::ok},
        {"D:\\", PathCheck::ok},
        {"C:\\TRIBBS", PathCheck::ok},
        {"c:\\tribbs\\MWORK\\", PathCheck::ok},
        {"C:\\TRIBBS\\ZELMORA.INI", PathCheck::no_directory},  // a file is no directory
        {"C:\\TRIBBS\\NOSUCH\\DEEPER", PathCheck::no_directory},
        {"E:\\", PathCheck::not_ready},  // mapped, but its root is not there
        {"E:\\TRIBBS", PathCheck::not_ready},
        {"\\TRIBBS", PathCheck::no_drive},  // the current directory is on no drive
    };
    for (const auto& c : cases)
        EXPECT_EQ(table.check_path(c.path), c.result) << c.path;
    // Host paths are accepted too, here below the root of C.
    EXPECT_EQ(table.check_path(t_.path("c/tribbs")), PathCheck::ok);
    EXPECT_EQ(table.check_path(t_.path("c/nosuch")), PathCheck::no_directory);
}

TEST_F(DriveTableTest, PathsWithoutALetterAreOnTheCurrentDrive) {
    CurrentDirScope cwd(t_.path("c/tribbs"));
    DriveTable table;
    // Drives count from A as 0, so C is 2.
    EXPECT_EQ(table.current_drive(), 2);
    EXPECT_EQ(table.check_path("MWORK"), PathCheck::ok);
    EXPECT_EQ(table.check_path("NOSUCH"), PathCheck::no_directory);
    EXPECT_EQ(table.check_path("\\TRIBBS"), PathCheck::ok);
    EXPECT_EQ(table.check_path("\\"), PathCheck::ok);
}

TEST_F(DriveTableTest, LeavesTheCurrentDirectoryAsItWas) {
    CurrentDirScope cwd(t_.path("c/tribbs/mwork"));
    const auto before = std::filesystem::current_path();
    DriveTable table;
    // These paths bring out every result seen above, plus a relative path, since a failed check
    // must leave the directory alone too.
    for (const char* path : {"D:\\", "C:\\NOSUCHDIR", "E:\\", "Q:\\", "C:\\TRIBBS", ".."}) {
        table.check_path(path);
        EXPECT_EQ(std::filesystem::current_path(), before) << path;
    }
}

TEST_F(DriveTableTest, ClassifiesTheMappedDrives) {
    DriveTable table;
    EXPECT_EQ(table.type(0), DriveType::none);
    EXPECT_EQ(table.type(16), DriveType::none);
    EXPECT_EQ(table.type(4), DriveType::removable);  // root missing
    // The answer for C depends on the file system holding the scratch directory, which may be a
    // RAM disk, so only two answers are ruled out.
    EXPECT_NE(table.type(2), DriveType::none);
    EXPECT_NE(table.type(2), DriveType::removable);
    // One below A and one above Z, which is 25: out of range gives none.
    EXPECT_EQ(table.type(-1), DriveType::none);
    EXPECT_EQ(table.type(26), DriveType::none);
}

TEST(DriveTypes, MemoryFileSystemsAreRamDisks) {
    struct statfs fs;
    // The order matters: statfs fills fs only on success, so f_type is read last.
    if (statfs("/dev/shm", &fs) != 0 || fs.f_type != 0x01021994) {
        GTEST_SKIP() << "/dev/shm is no tmpfs here";
    }
    EXPECT_EQ(classify_root("/dev/shm"), DriveType::ram_disk);
    EXPECT_EQ(classify_root("/proc"), DriveType::fixed);
    EXPECT_EQ(classify_root("/no/such/root"), DriveType::removable);
}

}  // namespace
}  // namespace zelmora
