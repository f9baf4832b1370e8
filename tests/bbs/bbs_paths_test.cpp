#include "bbs/bbs_paths.h"

#include <gtest/gtest.h>

#include "bbs/data_files.h"

namespace zelmora {
namespace {

TEST(BbsPaths, DirectoriesAlwaysEndInABackslash) {
    reset_bbs_paths();
    BbsPaths& paths = bbs_paths();
    paths.set_main_path("C:\\TRIBBS");
    paths.set_system_directory("C:\\TRIBBS\\NODE1\\");
    EXPECT_EQ(paths.main_path, "C:\\TRIBBS\\");
    EXPECT_EQ(paths.system_directory, "C:\\TRIBBS\\NODE1\\");
    paths.set_main_path("/srv/bbs/");
    EXPECT_EQ(paths.main_path, "/srv/bbs/");
    paths.set_main_path("/srv/bbs");
    EXPECT_EQ(paths.main_path, "/srv/bbs/");
    paths.set_main_path("");
    EXPECT_EQ(paths.main_path, "");
    const std::string long_path = "C:\\" + std::string(79, 'D');
    paths.set_main_path(long_path);
    EXPECT_EQ(paths.main_path, long_path + "\\");  // never cut to another directory

    paths.conference_count = 3;
    reset_bbs_paths();
    EXPECT_EQ(bbs_paths().conference_count, 0);
    EXPECT_EQ(bbs_paths().system_directory, "");
}

TEST(BbsPaths, FilesUnderTheMainPathKeepItsKindOfSeparator) {
    reset_bbs_paths();
    bbs_paths().set_main_path("C:\\TRIBBS");
    EXPECT_EQ(main_path_file("MWORK", "USERS.DAT"), "C:\\TRIBBS\\MWORK\\USERS.DAT");
    EXPECT_EQ(main_path_file("SYSDAT1.DAT"), "C:\\TRIBBS\\SYSDAT1.DAT");
    bbs_paths().set_main_path("/srv/bbs");
    EXPECT_EQ(main_path_file("MWORK", "USERS.DAT"), "/srv/bbs/MWORK/USERS.DAT");
    reset_bbs_paths();
}

}  // namespace
}  // namespace zelmora
