/*
 * Runs the journal's file handling against real files in a scratch directory: naming, loading,
 * appending and rewriting. A load gives either what it found or an error text, and what it found
 * is handed to the appender's open, so that appending can add a missing header or cut off an
 * unfinished last line. Loading therefore comes first, also when there is no file yet. A broken
 * complete line, unlike an unfinished last one, makes the load fail.
 */
#include "run/journal_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/support/as_unprivileged.h"
#include "tests/support/scratch_dir.h"

namespace zelmora {
namespace {

using test::ScratchDir;

// The lines as they stand on disk, with the check after the # and the CR LF. Callers of append
// pass only the text before the check.
const std::string header_line = "zelmora journal 1 #c7455ca6\r\n";
const std::string run_line = "run 2026-12-25 00:05:01 #78758280\r\n";
const std::string begin_line = "begin 17 mail #4e28634d\r\n";

// The folder is dropped with either kind of slash, the extension is replaced, and the base name is
// cut to 12 characters: the 16 letters of the last case end at L.
TEST(JournalFileName, IsTheLogsNameWithItsOwnExtension) {
    EXPECT_EQ(journal_file_name("ZELMORA.INI"), "ZELMORA.jnl");
    EXPECT_EQ(journal_file_name("C:\\BBS\\MYSETUP.INI"), "MYSETUP.jnl");
    EXPECT_EQ(journal_file_name("/srv/bbs/c/ZELMORA/night.cfg"), "night.jnl");
    EXPECT_EQ(journal_file_name("ABCDEFGHIJKLMNOP"), "ABCDEFGHIJKL.jnl");
}

// A missing file counts as a successful load with an empty journal, which lets a first run go on
// to open the appender with it.
TEST(JournalLoad, AMissingFileIsNoJournalYet) {
    ScratchDir dir;
    const JournalLoad load = load_journal(dir / "ZELMORA.JNL");
    ASSERT_TRUE(load.loaded) << load.error;
    EXPECT_FALSE(load.loaded->exists);
    EXPECT_TRUE(load.loaded->journal.empty());
    EXPECT_TRUE(dir.empty());  // reading creates nothing
}

TEST(JournalAppend, WritesTheHeaderThenEachLine) {
    ScratchDir dir;
    const std::string path = dir / "ZELMORA.JNL";
    {
        JournalAppender out;
        ASSERT_TRUE(out.open(path, *load_journal(path).loaded)) << out.error();
        ASSERT_TRUE(out.append("run 2026-12-25 00:05:01"));
        ASSERT_TRUE(out.append("begin 17 mail"));
    }
    EXPECT_EQ(dir.get("ZELMORA.JNL"), header_line + run_line + begin_line);
    const JournalLoad again = load_journal(path);
    ASSERT_TRUE(again.loaded);
    EXPECT_TRUE(again.loaded->exists);
    // The begin line has no matching done line, so that one item counts as interrupted on the date
    // of its run line.
    EXPECT_EQ(again.loaded->journal.interrupted(CalendarDate(12, 25, 2026)).size(), 1U);
}

TEST(JournalAppend, ATornTailIsCutOffBeforeTheNextLine) {
    ScratchDir dir;
    // The last line stops in the middle and has no line end. If it were not cut off, the next
    // append would be joined to it as "done 17 mabegin 17 mail".
    dir.put("ZELMORA.JNL", header_line + run_line + "done 17 ma");
    const std::string path = dir / "ZELMORA.JNL";
    const JournalLoad load = load_journal(path);
    ASSERT_TRUE(load.loaded) << load.error;
    EXPECT_TRUE(load.loaded->torn_tail);
    JournalAppender out;
    ASSERT_TRUE(out.open(path, *load.loaded)) << out.error();
    ASSERT_TRUE(out.append("begin 17 mail"));
    // Read while the appender is still open, so an appended line has to be in the file by the time
    // append returns.
    EXPECT_EQ(dir.get("ZELMORA.JNL"), header_line + run_line + begin_line);
}

TEST(JournalAppend, AnEmptyFileGetsItsHeader) {
    ScratchDir dir;
    dir.put("ZELMORA.JNL", "");
    const std::string path = dir / "ZELMORA.JNL";
    JournalAppender out;
    ASSERT_TRUE(out.open(path, *load_journal(path).loaded)) << out.error();
    ASSERT_TRUE(out.append("run 2026-12-25 00:05:01"));
    EXPECT_EQ(dir.get("ZELMORA.JNL"), header_line + run_line);
}

TEST(JournalLoad, DamageIsReportedWithThePathAndHowToStartAfresh) {
    ScratchDir dir;
    dir.put("ZELMORA.JNL", header_line + "run 2026-12-25 00:05:01 #78758281\r\n" + begin_line);
    const std::string path = dir / "ZELMORA.JNL";
    const JournalLoad load = load_journal(path);
    EXPECT_FALSE(load.loaded);
    EXPECT_EQ(load.error, "The run journal " + path +
                              " is damaged at line 2: its check does not match its text. Nothing "
                              "was written. To start afresh, move it aside (mv '" +
                              path + "' '" + path +
                              ".old'); the next run then remembers no earlier night.");
}

TEST(JournalLoad, ADirectoryInItsPlaceSaysSo) {
    ScratchDir dir;
    dir.mkdir("ZELMORA.JNL");
    const std::string directory = dir / "ZELMORA.JNL";
    const JournalLoad load = load_journal(directory);
    EXPECT_FALSE(load.loaded);
    // rfind from position 0 tests for a prefix, so whatever the message says after this text is
    // left open.
    EXPECT_EQ(load.error.rfind("The run journal " + directory +
                                   " cannot be read: Is a directory. Nothing was written.",
                               0),
              0U)
        << load.error;
}

TEST(JournalLoad, AJournalThisUserMayNotReadSaysSo) {
    ScratchDir dir;
    test::open_to_others(dir.root());
    dir.put("LOCKED.JNL", header_line);
    ::chmod((dir / "LOCKED.JNL").c_str(), 0);
    // Mode 0 does not keep root from reading, so the load has to run as another user. If the file
    // could be read after all, the word "loaded" comes back and fails the search below.
    const std::string error = test::as_unprivileged_user([&] {
        const JournalLoad denied = load_journal(dir / "LOCKED.JNL");
        return denied.loaded ? std::string("loaded") : denied.error;
    });
    EXPECT_NE(
        error.find(dir / "LOCKED.JNL" + " cannot be read: Permission denied. Nothing was written."),
        std::string::npos)
        << error;
}

TEST(JournalRewrite, ReplacesTheWholeFile) {
    ScratchDir dir;
    dir.put("ZELMORA.JNL", header_line + run_line + begin_line);
    const std::string path = dir / "ZELMORA.JNL";
    std::string error;
    // An empty journal still writes its header, so the result is a valid file and the old lines
    // are gone.
    ASSERT_TRUE(rewrite_journal(path, RunJournal(), &error)) << error;
    EXPECT_EQ(dir.get("ZELMORA.JNL"), header_line);
}

}  // namespace
}  // namespace zelmora
