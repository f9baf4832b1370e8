/*
 * Checks how directory settings are normalised and how file paths are built from them. A path that
 * is set gains a trailing separator of the kind it already uses, unless it has one, and
 * main_path_file() then joins its names with that same separator.
 */
#include "bbs/bbs_paths.h"

#include <gtest/gtest.h>

#include "bbs/data_files.h"

namespace zelmora {
namespace {

TEST(BbsPaths, DirectoriesAlwaysEndInABackslash) {
    Board board;
    BbsPaths& paths = board.paths;
    paths.set_main_path("C:\\TRIBBS");
    paths.set_system_directory("C:\\TRIBBS\\NODE1\\");
    EXPECT_EQ(paths.main_path, "C:\\TRIBBS\\");
    EXPECT_EQ(paths.system_directory, "C:\\TRIBBS\\NODE1\\");
    paths.set_main_path("/srv/bbs/");
    EXPECT_EQ(paths.main_path, "/srv/bbs/");
    paths.set_main_path("/srv/bbs");
    EXPECT_EQ(paths.main_path, "/srv/bbs/");
    // An empty path stays empty; a separator alone would turn it into the root directory.
    paths.set_main_path("");
    EXPECT_EQ(paths.main_path, "");
    // 3 + 79 makes 82 characters, and the stored path has 83 with its separator.
    const std::string long_path = "C:\\" + std::string(79, 'D');
    paths.set_main_path(long_path);
    EXPECT_EQ(paths.main_path, long_path + "\\");  // never cut to another directory

    // A board not located yet knows no places.
    const Board fresh;
    EXPECT_EQ(fresh.paths.conference_count, 0);
    EXPECT_EQ(fresh.paths.system_directory, "");
    EXPECT_EQ(fresh.paths.main_path, "");
}

TEST(BbsPaths, FilesUnderTheMainPathKeepItsKindOfSeparator) {
    Board board;
    board.paths.set_main_path("C:\\TRIBBS");
    EXPECT_EQ(main_path_file(board, "MWORK", "USERS.DAT"), "C:\\TRIBBS\\MWORK\\USERS.DAT");
    EXPECT_EQ(main_path_file(board, "SYSDAT1.DAT"), "C:\\TRIBBS\\SYSDAT1.DAT");
    board.paths.set_main_path("/srv/bbs");
    EXPECT_EQ(main_path_file(board, "MWORK", "USERS.DAT"), "/srv/bbs/MWORK/USERS.DAT");
}

}  // namespace
}  // namespace zelmora
