#include "platform/dos_path.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

#include "platform/file_system.h"
#include "platform/open_file.h"
#include "platform/text_file.h"
#include "tests/support/env_var.h"
#include "tests/support/scratch_dir.h"

namespace zelmora::platform {
namespace {

using test::CurrentDirScope;
using test::DriveMapScope;
using test::ScratchDir;

struct PathCase {
    const char* dos;
    const char* host;  // relative to the tree; nullptr: the drive does not exist
};

// Another program's change of a directory, as its modification time shows
// it; a time of whole seconds is what a file system stamps when it keeps no
// finer times.
void stamp_directory(const std::string& dir, long seconds, long nanoseconds = 5) {
    const struct timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(utimensat(AT_FDCWD, dir.c_str(), times, 0), 0);
}

// The BBS tree once in lower case (as a Linux copy may have it) and once in
// upper case (as DOS wrote it): the same DOS paths must find both.
class DosPathTree : public ::testing::TestWithParam<bool> {
  protected:
    DosPathTree() : drives_("C=" + c_.root() + ";D=" + d_.root()) {
        upper_ = GetParam();
        c_.put(name("tribbs/mwork/users.dat"), "users");
        c_.put(name("tribbs/sysdat1.dat"), "sys");
        d_.mkdir("files");
    }
    std::string name(const std::string& lower) const { return upper_ ? upper_ascii(lower) : lower; }
    std::string host(const char* relative) const { return c_.path(relative); }

    ScratchDir c_;
    ScratchDir d_;
    DriveMapScope drives_;
    bool upper_ = false;
};

TEST_P(DosPathTree, ResolvesEveryComponentWithoutRegardToCase) {
    const PathCase cases[] = {
        {"C:\\TRIBBS\\MWORK\\USERS.DAT", "tribbs/mwork/users.dat"},
        {"c:\\tribbs\\mwork\\users.dat", "tribbs/mwork/users.dat"},
        {"C:/Tribbs/MWork/Users.Dat", "tribbs/mwork/users.dat"},
        {"C:\\TRIBBS\\.\\MWORK\\\\USERS.DAT", "tribbs/mwork/users.dat"},
        {"C:\\TRIBBS\\MWORK\\..\\SYSDAT1.DAT", "tribbs/sysdat1.dat"},
        {"C:\\TRIBBS\\", "tribbs"},
    };
    for (const auto& c : cases) {
        ResolvedPath r = resolve_path(c.dos);
        ASSERT_TRUE(r) << c.dos;
        EXPECT_EQ(r.host, host(name(c.host).c_str())) << c.dos;
    }
}

TEST_P(DosPathTree, NamesThatDoNotExistYetAreUpperCased) {
    // The existing part keeps its stored case; what the program creates gets
    // the DOS spelling.
    EXPECT_EQ(resolve_path("C:\\tribbs\\mwork\\m0007.txt").host,
              host(name("tribbs/mwork").c_str()) + "/M0007.TXT");
    EXPECT_EQ(resolve_path("C:\\TRIBBS\\display\\new\\7.ans").host,
              host(name("tribbs").c_str()) + "/DISPLAY/NEW/7.ANS");
}

INSTANTIATE_TEST_SUITE_P(StoredCase, DosPathTree, ::testing::Values(false, true),
                         [](const auto& test) { return test.param ? "Upper" : "Lower"; });

TEST(DosPath, NeverClimbsAboveTheDriveRoot) {
    ScratchDir c;
    DriveMapScope drives("C=" + c.root());
    const PathCase cases[] = {
        {"C:\\..\\..\\etc\\passwd", "ETC/PASSWD"},
        {"C:\\A\\..\\..\\..\\B", "B"},
        {"C:..\\..", ""},
        {"C:\\", ""},
        {"C:", ""},
    };
    for (const auto& c2 : cases) {
        ResolvedPath r = resolve_path(c2.dos);
        ASSERT_TRUE(r) << c2.dos;
        EXPECT_EQ(r.host, c.path(c2.host)) << c2.dos;
    }
}

TEST(DosPath, AnUnmappedDriveDoesNotExist) {
    ScratchDir c;
    DriveMapScope drives("C=" + c.root());
    for (const char* path : {"Q:\\X", "q:x", "D:\\"}) {
        ResolvedPath r = resolve_path(path);
        EXPECT_FALSE(r) << path;
        EXPECT_TRUE(r.host.empty()) << path;
    }
}

TEST(DosPath, RelativePathsStartAtTheCurrentDirectoryAndStayOnItsDrive) {
    ScratchDir c;
    c.put("tribbs/mwork/users.dat", "");
    DriveMapScope drives("C=" + c.root());
    CurrentDirScope cwd(c.path("tribbs"));
    EXPECT_EQ(resolve_path("MWORK\\USERS.DAT").host, c.path("tribbs/mwork/users.dat"));
    EXPECT_EQ(resolve_path("mwork/m0007.txt").host, c.path("tribbs/mwork/M0007.TXT"));
    EXPECT_EQ(resolve_path("C:MWORK").host, c.path("tribbs/mwork"));
    EXPECT_EQ(resolve_path("..\\..\\..\\X").host, c.path("X"));
    EXPECT_EQ(resolve_path("\\TRIBBS").host, c.path("tribbs"));
    EXPECT_EQ(current_drive(), 2);
}

TEST(DosPath, HostPathsAreUsedAsWritten) {
    ScratchDir t;
    t.put("Data/Node1/users.dat", "");
    DriveMapScope drives("C=/nonexistent-root");
    EXPECT_EQ(resolve_path(t.path("Data/Node1/users.dat")).host, t.path("Data/Node1/users.dat"));
    // A missing name keeps the sysop's spelling; only DOS paths are upper-cased.
    EXPECT_EQ(resolve_path(t.path("Data/my.ini")).host, t.path("Data/my.ini"));
    EXPECT_EQ(resolve_path(t.path("Data\\Node1\\users.dat")).host, t.path("Data/Node1/users.dat"));
}

TEST(DosPath, AnExactNameWinsAndOfSeveralCaseMatchesTheUpperCaseOne) {
    ScratchDir t;
    t.put("Users.Dat", "mixed");
    t.put("USERS.DAT", "upper");
    t.put("users.dat", "lower");
    DriveMapScope drives("C=" + t.root());
    EXPECT_EQ(resolve_path("C:\\users.dat").host, t.path("users.dat"));
    EXPECT_EQ(resolve_path("C:\\Users.Dat").host, t.path("Users.Dat"));
    EXPECT_EQ(resolve_path("C:\\uSERS.dAT").host, t.path("USERS.DAT"));
}

TEST(DosPath, ShortNamesFindTheirStoredSpellingToo) {
    // A directory read once is known until its time changes; one whose time
    // keeps only whole seconds is never taken as known, and there names of
    // few letters, as the bulletins have, are looked for spelling by
    // spelling. The results are the same either way.
    ScratchDir t;
    t.put("display/7.Ans", "mixed");
    t.put("display/7.ANS", "upper");
    t.put("display/8.rip", "lower");
    t.put("display/12.a05", "language");
    t.put("SECONDS/4.Rip", "stamped to the second");
    t.put("SECONDS/4.rIP", "stamped to the second");
    stamp_directory(t.path("SECONDS"), 1000000000, 0);
    DriveMapScope drives("C=" + t.root());
    const PathCase cases[] = {
        {"C:\\DISPLAY\\7.aNs", "display/7.ANS"}, {"C:\\DISPLAY\\7.Ans", "display/7.Ans"},
        {"C:\\DISPLAY\\8.RIP", "display/8.rip"}, {"C:\\DISPLAY\\12.A05", "display/12.a05"},
        {"C:\\DISPLAY\\9.ans", "display/9.ANS"}, {"C:\\Display\\8.Rip", "display/8.rip"},
        {"C:\\SECONDS\\4.rip", "SECONDS/4.Rip"}, {"C:\\SECONDS\\5.rip", "SECONDS/5.RIP"},
    };
    for (const auto& c : cases) {
        ResolvedPath r = resolve_path(c.dos);
        ASSERT_TRUE(r) << c.dos;
        EXPECT_EQ(r.host, t.path(c.host)) << c.dos;
    }
}

TEST(DosPath, WhatTheProgramCreatesAndWhatOthersChangeAreBothSeen) {
    // Looking for a name that is not there reads the directory once; later
    // look-ups, after files the program created itself and after changes by
    // other programs, must still find every name as it is stored.
    ScratchDir t;
    t.put("display/1.ans", "lower");
    t.put("display/long-name.txt", "long");
    DriveMapScope drives("C=" + t.root());
    EXPECT_EQ(resolve_path("C:\\DISPLAY\\2.ans").host, t.path("display/2.ANS"));

    OpenedFile created = open_file("C:\\DISPLAY\\2.ans", O_WRONLY | O_CREAT);
    ASSERT_GE(created.fd, 0);
    ::close(created.fd);
    EXPECT_EQ(created.host, t.path("display/2.ANS"));
    EXPECT_EQ(resolve_path("C:\\DISPLAY\\2.ans").host, t.path("display/2.ANS"));
    EXPECT_EQ(resolve_path("C:\\DISPLAY\\1.ANS").host, t.path("display/1.ans"));

    t.put("display/3.aNs", "theirs");
    t.put("display/Long-Name.TXT", "theirs too");
    stamp_directory(t.path("display"), 1000000000);
    EXPECT_EQ(resolve_path("C:\\DISPLAY\\3.ANS").host, t.path("display/3.aNs"));
    EXPECT_EQ(resolve_path("C:\\DISPLAY\\LONG-NAME.TXT").host, t.path("display/Long-Name.TXT"));

    ASSERT_EQ(std::remove(t.path("display/1.ans").c_str()), 0);
    stamp_directory(t.path("display"), 1000000100);
    EXPECT_EQ(resolve_path("C:\\DISPLAY\\1.ANS").host, t.path("display/1.ANS"));
    EXPECT_EQ(resolve_path("C:\\DISPLAY\\3.ans").host, t.path("display/3.aNs"));
}

TEST(DosPath, ADirectoryRenamedSinceItWasFoundIsFoundAgain) {
    // Paths into a directory that was walked to before go straight to it;
    // once it is gone they walk to what is there now.
    ScratchDir t;
    t.put("tribbs/display/1.ans", "first");
    DriveMapScope drives("C=" + t.root());
    EXPECT_EQ(resolve_path("C:\\TRIBBS\\DISPLAY\\1.ANS").host, t.path("tribbs/display/1.ans"));
    EXPECT_EQ(resolve_path("C:\\TRIBBS\\DISPLAY\\2.ANS").host, t.path("tribbs/display/2.ANS"));
    ASSERT_EQ(std::rename(t.path("tribbs/display").c_str(), t.path("tribbs/Display").c_str()), 0);
    EXPECT_EQ(resolve_path("C:\\TRIBBS\\DISPLAY\\1.ANS").host, t.path("tribbs/Display/1.ans"));
    ASSERT_EQ(std::rename(t.path("tribbs").c_str(), t.path("TriBBS").c_str()), 0);
    EXPECT_EQ(resolve_path("C:\\TRIBBS\\DISPLAY\\1.ANS").host, t.path("TriBBS/Display/1.ans"));
}

TEST(DosPath, AnotherProgramsChangeIsNotTakenForOneOfOurs) {
    // Opening an existing file with creation allowed changes nothing; what
    // another program changed before it must still be seen afterwards.
    ScratchDir t;
    t.put("display/1.ans", "ours");
    DriveMapScope drives("C=" + t.root());
    EXPECT_EQ(resolve_path("C:\\DISPLAY\\2.ans").host, t.path("display/2.ANS"));
    t.put("display/3.aNs", "theirs");
    OpenedFile again = open_file("C:\\DISPLAY\\1.ans", O_WRONLY | O_CREAT | O_APPEND);
    ASSERT_GE(again.fd, 0);
    ::close(again.fd);
    EXPECT_EQ(resolve_path("C:\\DISPLAY\\3.ANS").host, t.path("display/3.aNs"));
}

TEST(DosPath, WithoutAMapTheHostRootIsDriveC) {
    ScratchDir t;
    t.put("bbs/sysdat2.dat", "");
    DriveMapScope drives(std::nullopt);
    ASSERT_EQ(drive_map().size(), 1u);
    EXPECT_EQ(drive_root(2), "/");
    std::string dos = to_dos_path(t.path("bbs/sysdat2.dat"));
    EXPECT_EQ(dos.substr(0, 3), "C:\\");
    EXPECT_EQ(resolve_path(upper_ascii(dos)).host, t.path("bbs/sysdat2.dat"));
}

TEST(DosPath, SymbolicLinksUnderAMappedRootAreFollowed) {
    // As a DOS emulator's mounted folder does: a node directory and a data
    // file that live elsewhere, linked into the BBS tree.
    ScratchDir c;
    ScratchDir elsewhere;
    elsewhere.put("node1/sysdat2.dat", "node");
    elsewhere.put("shared/Users.Dat", "users");
    c.mkdir("tribbs");
    std::filesystem::create_directory_symlink(elsewhere.path("node1"), c.path("Nodes"));
    std::filesystem::create_symlink(elsewhere.path("shared/Users.Dat"), c.path("tribbs/users.dat"));
    DriveMapScope drives("C=" + c.root());

    EXPECT_EQ(resolve_path("C:\\NODES\\SYSDAT2.DAT").host, c.path("Nodes/sysdat2.dat"));
    EXPECT_TRUE(is_directory("C:\\NODES"));
    EXPECT_TRUE(path_exists("C:\\TRIBBS\\USERS.DAT"));
    // A new file in the linked directory lands in the directory it names.
    TextFile file;
    ASSERT_TRUE(file.open("C:\\NODES\\new.txt", TextFile::Mode::write));
    ASSERT_TRUE(file.write_line("x"));
    ASSERT_TRUE(file.close());
    EXPECT_EQ(elsewhere.get("node1/NEW.TXT"), "x\r\n");
    const std::pair<const char*, const char*> reads[] = {{"C:\\nodes\\sysdat2.dat", "node"},
                                                         {"C:\\TRIBBS\\USERS.DAT", "users"}};
    for (const auto& [path, text] : reads) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(file.open(path, TextFile::Mode::read));
        auto line = file.read_line(80);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->text, text);
        EXPECT_TRUE(file.close());
    }
    // ".." inside the linked directory still stops at the drive's root.
    EXPECT_EQ(resolve_path("C:\\NODES\\..\\..\\TRIBBS").host, c.path("tribbs"));
}

TEST(DosPath, TheMapIsReadForgivinglyAsToBlanksAndSeparators) {
    DriveMapScope drives(" c=/srv/c/ ; d = /srv/d;;F=/srv/f//g/..;");
    auto map = drive_map();
    ASSERT_EQ(map.size(), 3u);
    EXPECT_EQ(drive_root(2), "/srv/c");
    EXPECT_EQ(drive_root(3), "/srv/d");
    EXPECT_EQ(drive_root(5), "/srv/f");
    EXPECT_EQ(drive_root(4), std::nullopt);
    EXPECT_EQ(drive_map_error(), std::nullopt);
    // A blank map is taken as no map at all.
    DriveMapScope blank("  ");
    EXPECT_EQ(drive_root(2), "/");
    EXPECT_EQ(drive_map_error(), std::nullopt);
}

TEST(DosPath, AnEntryThatCannotBeReadIsAnErrorThatNamesIt) {
    const std::pair<const char*, const char*> cases[] = {
        {"garbage",
         "Invalid ZELMORA_DRIVES entry \"garbage\": expected a drive letter, '=' and "
         "a directory, as in C=/srv/bbs/c"},
        {"C:/srv/c",
         "Invalid ZELMORA_DRIVES entry \"C:/srv/c\": expected a drive letter, '=' "
         "and a directory, as in C=/srv/bbs/c"},
        {"CC=/x",
         "Invalid ZELMORA_DRIVES entry \"CC=/x\": a drive is named by one letter from A "
         "to Z"},
        {"1=/x",
         "Invalid ZELMORA_DRIVES entry \"1=/x\": a drive is named by one letter from A to "
         "Z"},
        {"C=\"/srv/c\"",
         "Invalid ZELMORA_DRIVES entry \"C=\"/srv/c\"\": the directory is written "
         "without quotes"},
        {"E=", "Invalid ZELMORA_DRIVES entry \"E=\": the directory is missing"},
    };
    for (const auto& [entry, message] : cases) {
        SCOPED_TRACE(entry);
        // Among good entries, which still map their drives.
        DriveMapScope drives(std::string("C=/srv/c;") + entry + ";D=/srv/d");
        EXPECT_EQ(drive_map_error(), message);
        EXPECT_EQ(drive_root(2), "/srv/c");
        EXPECT_EQ(drive_root(3), "/srv/d");
    }
}

TEST(DosPath, HostPathsAreShownInDosFormUnderTheDeepestRoot) {
    ScratchDir t;
    t.mkdir("c/bbs/d");
    DriveMapScope drives("C=" + t.path("c") + ";D=" + t.path("c/bbs/d"));
    EXPECT_EQ(to_dos_path(t.path("c/tribbs/mwork")), "C:\\tribbs\\mwork");
    EXPECT_EQ(to_dos_path(t.path("c/tribbs/")), "C:\\tribbs\\");
    EXPECT_EQ(to_dos_path(t.path("c")), "C:\\");
    EXPECT_EQ(to_dos_path(t.path("c/bbs/d/files")), "D:\\files");
    // Under no mapped drive, and a neighbour whose name merely starts alike.
    EXPECT_EQ(to_dos_path(t.path("other/x")), t.path("other/x"));
    EXPECT_EQ(to_dos_path(t.path("cx/y")), t.path("cx/y"));
    EXPECT_EQ(to_dos_path("C:\\ALREADY"), "C:\\ALREADY");
}

TEST(DosPath, TheCurrentDriveHoldsTheCurrentDirectory) {
    ScratchDir t;
    t.mkdir("c/sub");
    t.mkdir("c/d");
    t.mkdir("elsewhere");
    DriveMapScope drives("C=" + t.path("c") + ";D=" + t.path("c/d"));
    {
        CurrentDirScope cwd(t.path("c/sub"));
        EXPECT_EQ(current_drive(), 2);
        EXPECT_EQ(path_drive("X.INI"), 2);
        EXPECT_EQ(path_drive("d:\\X.INI"), 3);
    }
    {
        CurrentDirScope cwd(t.path("c/d"));
        EXPECT_EQ(current_drive(), 3);
    }
    {
        CurrentDirScope cwd(t.path("elsewhere"));
        EXPECT_EQ(current_drive(), -1);
        // A relative path still works; a root-relative one names no drive.
        EXPECT_EQ(resolve_path("X.INI").host, t.path("elsewhere/X.INI"));
        EXPECT_FALSE(resolve_path("\\X.INI"));
    }
}

TEST(DosPath, SplittingTreatsBothSeparatorsAlike) {
    struct {
        const char* path;
        const char* file;
    } cases[] = {
        {"C:\\TRIBBS\\ZELMORA.INI", "ZELMORA.INI"},
        {"/srv/bbs/zelmora.ini", "zelmora.ini"},
        {"C:\\TRIBBS/sub\\X.INI", "X.INI"},
        {"C:MY.INI", "MY.INI"},
        {"MY.INI", "MY.INI"},
        {"C:\\TRIBBS\\", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(file_name_part(c.path), c.file) << c.path;
    EXPECT_EQ(last_separator("a\\b/c"), 3u);
    EXPECT_EQ(last_separator("abc"), std::string_view::npos);
}

}  // namespace
}  // namespace zelmora::platform
