/*
 * Checks how check_path sorts DOS and host paths into ok, no drive, not ready or no directory. A
 * fixture builds a scratch tree and maps drive letters onto it, and the tests then look at the
 * result or at the current directory. That directory is state of the whole process and decides
 * what a path without a letter means, so tests that depend on its place set it first.
 */
#include "config/path_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/env_var.h"
#include "tests/support/scratch_dir.h"

namespace zelmora {
namespace {

using test::CurrentDirScope;
using test::DriveMapScope;
using test::ScratchDir;

class PathCheckTest : public ::testing::Test {
  protected:
    PathCheckTest()
        : drives_("C=" + t_.path("c") + ";E=" + t_.path("unplugged") + ";D=" + t_.path("d")) {
        // Only the directories for C: and D: are made; "unplugged" is left out so that E: is
        // mapped to nothing.
        t_.mkdir("c/tribbs/mwork");
        t_.put("c/tribbs/zelmora.ini", "");
        t_.mkdir("d");
    }
    // Must be declared before drives_, whose initializer calls t_.path(): members are built in
    // declaration order.
    ScratchDir t_;
    DriveMapScope drives_;
};

TEST_F(PathCheckTest, ChecksDrivesAndDirectories) {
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
        EXPECT_EQ(check_path(c.path), c.result) << c.path;
    EXPECT_EQ(check_path(t_.path("c/tribbs")), PathCheck::ok);
    EXPECT_EQ(check_path(t_.path("c/nosuch")), PathCheck::no_directory);
}

TEST_F(PathCheckTest, PathsWithoutALetterAreOnTheCurrentDrive) {
    CurrentDirScope cwd(t_.path("c/tribbs"));
    EXPECT_EQ(check_path("MWORK"), PathCheck::ok);
    EXPECT_EQ(check_path("NOSUCH"), PathCheck::no_directory);
    // The same path gives no_drive in the test above; here the current directory lies under C:,
    // which supplies the drive.
    EXPECT_EQ(check_path("\\TRIBBS"), PathCheck::ok);
    EXPECT_EQ(check_path("\\"), PathCheck::ok);
}

TEST_F(PathCheckTest, LeavesTheCurrentDirectoryAsItWas) {
    CurrentDirScope cwd(t_.path("c/tribbs/mwork"));
    const auto before = std::filesystem::current_path();
    for (const char* path : {"D:\\", "C:\\NOSUCHDIR", "E:\\", "Q:\\", "C:\\TRIBBS", ".."}) {
        check_path(path);
        EXPECT_EQ(std::filesystem::current_path(), before) << path;
    }
}

}  // namespace
}  // namespace zelmora
