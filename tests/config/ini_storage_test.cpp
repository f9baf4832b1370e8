// The INI engine on real files: loading, saving, and what a save may change.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "config/ini_file.h"
#include "platform/dos_path.h"
#include "platform/fault_injection.h"
#include "tests/support/env_var.h"
#include "tests/support/file_io.h"
#include "tests/support/scratch_dir.h"

namespace zelmora {
namespace {

using test::read_file;
using test::ScratchDir;
using test::write_file;

TEST(IniStorage, LoadAndSaveKeepEveryUnchangedLine) {
    ScratchDir dir;
    const std::string path = dir / "ZELMORA.INI";
    write_file(path,
               "; Zelmora\r\nSysop = Sam\r\n\r\n[Zelmora]\r\nDays Warning = 15 ; two weeks\r\n"
               "Message = MAIL.TXT");
    IniFile ini;
    ASSERT_TRUE(ini.load(path));
    EXPECT_EQ(ini.path(), path);
    ASSERT_TRUE(ini.select_section("Zelmora"));
    EXPECT_EQ(ini.current_section(), 1u);
    ini.set_value("Days Warning", "20");
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(read_file(path),
              "; Zelmora\r\nSysop = Sam\r\n\r\n[Zelmora]\r\nDays Warning = 20 ; two weeks\r\n"
              "Message = MAIL.TXT\r\n");
    // Saving leaves the engine as it was: a second save writes the same bytes.
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(read_file(path),
              "; Zelmora\r\nSysop = Sam\r\n\r\n[Zelmora]\r\nDays Warning = 20 ; two weeks\r\n"
              "Message = MAIL.TXT\r\n");
}

// Editors that save UTF-8 may put a byte-order mark first: the first key is
// read past it, and a save keeps it where it was and adds no second key.
TEST(IniStorage, ByteOrderMarkIsReadPastAndKeptOnSave) {
    struct Case {
        const char* name;
        std::string file;
        std::string saved;
    };
    const Case cases[] = {
        {"mark", "\xEF\xBB\xBFSysop = Sam\r\nSystem = Board\r\n",
         "\xEF\xBB\xBFSysop = Ann \r\nSystem = Board\r\n"},
        {"no mark", "Sysop = Sam\r\nSystem = Board\r\n", "Sysop = Ann \r\nSystem = Board\r\n"},
        // Only the mark at the very start is one; elsewhere it is text.
        {"mark later", "System = Board\r\n\xEF\xBB\xBFSysop = Sam\r\n",
         "System = Board\r\n\xEF\xBB\xBFSysop = Sam\r\nSysop = Ann\r\n"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        const std::string path = dir / "ZELMORA.INI";
        write_file(path, c.file);
        IniFile ini;
        ASSERT_TRUE(ini.load(path)) << c.name;
        ini.select_section("GLOBAL");
        EXPECT_EQ(ini.value("System"), "Board") << c.name;
        ini.set_value("Sysop", "Ann");
        ASSERT_TRUE(ini.save()) << c.name;
        EXPECT_EQ(read_file(path), c.saved) << c.name;
    }
}

TEST(IniStorage, MissingFileLoadsAsEmptyAndIsCreatedBySave) {
    ScratchDir dir;
    const std::string path = dir / "NEW.INI";
    IniFile ini;
    EXPECT_FALSE(ini.load(path));
    EXPECT_TRUE(ini.select_section("GLOBAL"));
    EXPECT_EQ(ini.current_section(), 0u);
    ini.set_value("Sysop", "Sam");
    EXPECT_FALSE(ini.select_section("Zelmora"));
    ini.select_section("Zelmora");
    ini.set_value("Days Warning", "15");
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(read_file(path), "Sysop = Sam\r\n[Zelmora]\r\nDays Warning = 15\r\n");
}

TEST(IniStorage, LongLinesStayOneLine) {
    ScratchDir dir;
    const std::string path = dir / "LONG.INI";
    const std::string long_value(700, 'v');
    const std::string long_comment = "; " + std::string(1000, 'c');
    write_file(path, "Key = " + long_value + "\n" + long_comment + "\nAfter = 1\n");
    IniFile ini;
    ASSERT_TRUE(ini.load(path));
    std::optional<std::string> value = ini.value("Key");
    ASSERT_TRUE(value);
    EXPECT_EQ(value, long_value);
    value = ini.value("After");
    ASSERT_TRUE(value);
    EXPECT_EQ(value, "1");
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(read_file(path), "Key = " + long_value + "\r\n" + long_comment + "\r\nAfter = 1\r\n");
}

TEST(IniStorage, CarriageReturnsInsideALineSurviveASave) {
    // Only the CR of a line's own CR LF is its line end; any other CR is part
    // of the text and comes back where it stood.
    ScratchDir dir;
    const std::string path = dir / "CR.INI";
    const std::string bytes = "A = 1\r\r\nB = 2\rC\r\n\r\r\nLast = 3\r";
    write_file(path, bytes);
    IniFile ini;
    ASSERT_TRUE(ini.load(path));
    std::optional<std::string> value = ini.value("A");
    ASSERT_TRUE(value);
    EXPECT_EQ(value, "1");
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(read_file(path), bytes + "\r\n");
}

TEST(IniStorage, DosPathThroughTheDriveMap) {
    ScratchDir dir;
    write_file(dir.path() / "bbs" / "Zelmora" / "zelmora.ini", "Sysop = Sam\n");
    test::DriveMapScope drives("D=" + (dir / "bbs"));
    IniFile ini;
    EXPECT_TRUE(ini.load("D:\\ZELMORA\\ZELMORA.INI"));
    std::optional<std::string> value = ini.value("Sysop");
    EXPECT_TRUE(value);
    EXPECT_EQ(value, "Sam");
    ini.set_value("System", "Board");
    EXPECT_TRUE(ini.save());
    // The existing file is rewritten, not a second one beside it.
    EXPECT_EQ(read_file(dir.path() / "bbs" / "Zelmora" / "zelmora.ini"),
              "Sysop = Sam\r\nSystem = Board\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "bbs" / "Zelmora"),
                            std::filesystem::directory_iterator()),
              1);
    // A drive that is not mapped cannot be read or written.
    IniFile other;
    EXPECT_FALSE(other.load("Q:\\ZELMORA.INI"));
    other.set_value("Sysop", "Sam");
    EXPECT_FALSE(other.save());
}

TEST(IniStorage, SaveThatCannotWriteReportsItAndChangesNothing) {
    ScratchDir dir;
    IniFile no_dir;
    EXPECT_FALSE(no_dir.load(dir / "NODIR/ZELMORA.INI"));
    no_dir.set_value("Sysop", "Sam");
    EXPECT_FALSE(no_dir.save());
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "NODIR"));

    // A directory standing where the file should be.
    std::filesystem::create_directory(dir.path() / "ZELMORA.INI");
    IniFile on_dir;
    EXPECT_FALSE(on_dir.load(dir / "ZELMORA.INI"));
    on_dir.set_value("Sysop", "Sam");
    EXPECT_FALSE(on_dir.save());
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "ZELMORA.INI"));
    std::optional<std::string> value = on_dir.value("Sysop");
    EXPECT_TRUE(value);  // memory is unchanged
    EXPECT_EQ(value, "Sam");
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(IniStorage, SaveKeepsPermissionsAndSymbolicLinks) {
    ScratchDir dir;
    const std::string real = dir / "real.ini";
    const std::string link = dir / "ZELMORA.INI";
    write_file(real, "Sysop = Sam\r\n");
    ::chmod(real.c_str(), 0640);
    std::filesystem::create_symlink(real, link);
    IniFile ini;
    ASSERT_TRUE(ini.load(link));
    ini.set_value("Sysop", "Sue");
    ASSERT_TRUE(ini.save());
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(read_file(real), "Sysop = Sue \r\n");
    struct stat st {};
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// The nightly event may run as root while the board's files belong to the
// BBS's own account; a save must not take the file away from it.
TEST(IniStorage, SaveAsRootKeepsTheOwner) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another owner";
    ScratchDir dir;
    const std::string path = dir / "ZELMORA.INI";
    write_file(path, "Sysop = Sam\r\n");
    ASSERT_EQ(::chown(path.c_str(), 4321, 4322), 0);
    IniFile ini;
    ASSERT_TRUE(ini.load(path));
    ini.set_value("Sysop", "Sue");
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(read_file(path), "Sysop = Sue \r\n");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4322u);
}

// Saves the file with a changed Sysop line, as the user `uid` when one is
// given (in a forked child, so the test process stays root); the save's
// result.
int save_as(const std::string& path, std::optional<uid_t> uid) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (uid && (::setgid(*uid) != 0 || ::setuid(*uid) != 0)) ::_exit(3);
        IniFile ini;
        if (!ini.load(path)) ::_exit(4);
        ini.set_value("Sysop", "Sue");
        ::_exit(ini.save() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

// Whether the user `uid` can read and write the file at all: not when the
// test's temporary directory is private to the user running the tests.
bool reachable_by(const std::string& path, uid_t uid) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(uid) != 0 || ::setuid(uid) != 0) ::_exit(3);
        ::_exit(::access(path.c_str(), R_OK | W_OK) == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct stat status_of(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st;
}

// A sysop who is not root saves a file that belongs to the BBS's account and
// that others may write: the file stays the account's.
TEST(IniStorage, SaveByAnotherUserNeverHandsTheFileToThem) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to set the scene";
    constexpr uid_t nobody = 65534;  // and the group of that number
    ScratchDir dir;
    ::chmod(dir.path().c_str(), 0777);  // the saver could create a file beside it
    const std::string path = dir / "ZELMORA.INI";
    write_file(path, "; Zelmora\r\nSysop = Sam\r\n");
    ASSERT_EQ(::chown(path.c_str(), 4321, 4322), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    if (!reachable_by(path, nobody))
        GTEST_SKIP() << "the temporary directory is closed to other users";
    const ino_t inode = status_of(path).st_ino;
    ASSERT_EQ(save_as(path, nobody), 0);
    EXPECT_EQ(read_file(path), "; Zelmora\r\nSysop = Sue \r\n");
    const struct stat st = status_of(path);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4322u);
    EXPECT_EQ(st.st_mode & 07777, 0666u);
    EXPECT_EQ(st.st_ino, inode);
    // Nothing else is left in the directory.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(IniStorage, SaveKeepsHardLinks) {
    ScratchDir dir;
    const std::string path = dir / "ZELMORA.INI";
    const std::string other = dir / "BACKUP.INI";
    write_file(path, "Sysop = Sam\r\n");
    ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
    ASSERT_EQ(save_as(path, std::nullopt), 0);
    EXPECT_EQ(read_file(path), "Sysop = Sue \r\n");
    EXPECT_EQ(read_file(other), "Sysop = Sue \r\n");
    EXPECT_EQ(status_of(path).st_nlink, 2u);
    EXPECT_EQ(status_of(path).st_ino, status_of(other).st_ino);
}

// A write that fails while the file is rewritten in place (here for its
// second link) leaves the old text whole, and the save says it failed.
int g_failing_writes = 0;
int failing_writes(const platform::FaultPoint& point) {
    if (point.call != platform::FileCall::write || g_failing_writes == 0) return 0;
    --g_failing_writes;
    return ENOSPC;
}

TEST(IniStorage, AFailedRewriteLeavesTheOldTextWhole) {
    ScratchDir dir;
    const std::string path = dir / "ZELMORA.INI";
    const std::string other = dir / "BACKUP.INI";
    const std::string before = "; a comment long enough to matter\r\nSysop = Sam\r\n";
    // A longer text and a shorter one.
    for (const char* sysop : {"Somebody with a much longer name than before", "S"}) {
        SCOPED_TRACE(sysop);
        write_file(path, before);
        std::filesystem::remove(other);
        ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
        IniFile ini;
        ASSERT_TRUE(ini.load(path));
        ini.set_value("Sysop", sysop);
        {
            g_failing_writes = 1;
            platform::FaultScope faults(failing_writes);
            EXPECT_FALSE(ini.save());
        }
        EXPECT_EQ(read_file(path), before);
        EXPECT_EQ(status_of(path).st_nlink, 2u);
    }
}

}  // namespace
}  // namespace zelmora
