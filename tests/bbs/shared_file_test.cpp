/*
 * Runs the record file layer against real files in a scratch directory that stands in for drive
 * C:, with file sharing switched on and no other program competing. Tests lay down file contents,
 * go through SharedFile or shared_open by DOS path, then compare the bytes on disk, the record
 * buffer and the last fatal message. The sharing flag, the retry interval and the wait hook are
 * global to the process, so the fixture sets them before each of its tests and puts them back
 * afterwards. Conditions that end the program surface here as std::runtime_error, which lets one
 * test go through several failures.
 */
#include "bbs/shared_file.h"

#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/fatal_error.h"
#include "platform/retry_wait.h"
#include "platform/wait_hook.h"
#include "tests/support/env_var.h"
#include "tests/support/fatal_capture.h"
#include "tests/support/scratch_dir.h"

namespace zelmora {
namespace {

using test::DriveMapScope;
using test::ScratchDir;

// Waits since the fixture was set up. A test that expects 0 shows that the failure was reported at
// once instead of being retried.
int g_waits = 0;

void count_wait() {
    ++g_waits;
}

// Records of 8 bytes keep the expected file contents readable.
constexpr std::size_t record_size = 8;

class SharedFileTest : public ::testing::Test {
  protected:
    // The drive map needs the scratch root, so t_ has to be constructed before drives_.
    SharedFileTest() : drives_("C=" + t_.root()) {
        t_.mkdir("tribbs/mwork");
        g_waits = 0;
        platform::set_before_wait_hook(count_wait);
        // Accesses that cannot succeed are retried before they give up; with the real, growing
        // interval those tests would take far longer.
        platform::set_retry_interval(std::chrono::milliseconds(1));
        set_share_loaded(true);
    }
    ~SharedFileTest() override {
        platform::set_before_wait_hook(nullptr);
        platform::reset_retry_interval();
        set_share_loaded(false);
    }
    // Copies exactly record_size characters and no terminator: text must have at least 8
    // characters and buffer at least 8 bytes.
    void put_record(std::span<std::uint8_t> buffer, const char* text) {
        std::copy(text, text + record_size, buffer.begin());
    }
    std::string text(std::span<const std::uint8_t> buffer) {
        return std::string(buffer.begin(), buffer.end());
    }

    // Members are built in this order and destroyed in reverse, so the directory exists before the
    // drive map that names it and outlives it.
    ScratchDir t_;
    DriveMapScope drives_;
    // While this lives, a fatal error throws std::runtime_error and its text can be read with
    // last_fatal_message().
    test::ThrowingFatalErrors fatal_errors_;
};

// A directory ending in either slash gets nothing added. Otherwise the separator is a backslash,
// even after a bare "C:" or an empty directory, except that a host path such as "/srv/bbs" gets a
// forward slash.
TEST(JoinPath, AddsOneSeparatorOnlyWhereNeeded) {
    const struct {
        const char* dir;
        const char* name;
        const char* joined;
    } cases[] = {
        {"C:\\TRIBBS", "SYSDAT1.DAT", "C:\\TRIBBS\\SYSDAT1.DAT"},
        {"C:\\TRIBBS\\", "SYSDAT1.DAT", "C:\\TRIBBS\\SYSDAT1.DAT"},
        {"C:\\TRIBBS/", "SYSDAT1.DAT", "C:\\TRIBBS/SYSDAT1.DAT"},
        {"C:", "SYSDAT1.DAT", "C:\\SYSDAT1.DAT"},
        {"", "SYSDAT1.DAT", "\\SYSDAT1.DAT"},
        {"/srv/bbs", "MWORK\\USERS.DAT", "/srv/bbs/MWORK\\USERS.DAT"},
        {"/srv/bbs/", "SYSDAT1.DAT", "/srv/bbs/SYSDAT1.DAT"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(join_path(c.dir, c.name), c.joined) << c.dir;
}

TEST_F(SharedFileTest, FileExistsForFilesAndDirectories) {
    // An empty file has to count as existing. Drive Q: below is not mapped, which must give false,
    // not an error.
    t_.put("tribbs/sysdat1.dat", "");
    EXPECT_TRUE(file_exists("C:\\TRIBBS\\SYSDAT1.DAT"));
    EXPECT_TRUE(file_exists("C:\\TRIBBS\\MWORK"));
    EXPECT_FALSE(file_exists("C:\\TRIBBS\\SYSDAT2.DAT"));
    EXPECT_FALSE(file_exists("Q:\\TRIBBS\\SYSDAT1.DAT"));
}

TEST_F(SharedFileTest, OpenCreatesAMissingFileEmpty) {
    SharedFile users(1024);
    // The lower-case path comes back in capitals from name(), and the new file is created under
    // its capital name inside the existing lower-case directories.
    users.open("c:\\tribbs\\mwork\\users.dat");
    EXPECT_EQ(users.name(), "C:\\TRIBBS\\MWORK\\USERS.DAT");
    ASSERT_TRUE(t_.exists("tribbs/mwork/USERS.DAT"));
    EXPECT_EQ(t_.get("tribbs/mwork/USERS.DAT"), "");
    EXPECT_EQ(users.record_count(), 0);
    users.require_records(0);
    EXPECT_THROW(users.require_records(1), std::runtime_error);
    EXPECT_EQ(test::last_fatal_message(),
              "Possibly Corrupted Data File: C:\\TRIBBS\\MWORK\\USERS.DAT");
}

TEST_F(SharedFileTest, OpenNeverTruncatesAnExistingFile) {
    t_.put("tribbs/mwork/mconf.dat", "AAAAAAAABBBBBBBB");
    SharedFile conferences(record_size);
    conferences.open("C:\\TRIBBS\\MWORK\\MCONF.DAT");
    conferences.open("C:\\TRIBBS\\MWORK\\MCONF.DAT");  // a reopen closes first
    EXPECT_EQ(conferences.record_count(), 2);
    EXPECT_EQ(t_.get("tribbs/mwork/mconf.dat"), "AAAAAAAABBBBBBBB");
    // The lower-case file was found in spite of its case; a second file in capitals beside it
    // would split the data.
    EXPECT_FALSE(t_.exists("tribbs/mwork/MCONF.DAT"));
}

TEST_F(SharedFileTest, WhatCanNeitherBeOpenedNorCreatedEndsTheProgram) {
    // A plain file, so that the last case below tries to use it as a directory.
    t_.put("tribbs/mwork/users.spm", "");
    const struct {
        const char* path;
        const char* message;
    } cases[] = {
        {"C:\\NOWHERE\\USERS.DAT", "Unable to open: C:\\NOWHERE\\USERS.DAT"},
        {"q:\\tribbs\\users.dat", "Unable to open: Q:\\TRIBBS\\USERS.DAT"},
        {"C:\\TRIBBS\\MWORK", "Unable to open: C:\\TRIBBS\\MWORK"},
        {"C:\\TRIBBS\\MWORK\\USERS.SPM\\X", "Unable to open: C:\\TRIBBS\\MWORK\\USERS.SPM\\X"},
    };
    for (const auto& c : cases) {
        SharedFile file(record_size);
        EXPECT_THROW(file.open(c.path), std::runtime_error) << c.path;
        EXPECT_EQ(test::last_fatal_message(), c.message);
        EXPECT_FALSE(file.is_open());
    }
    // None of these can get better by waiting.
    EXPECT_EQ(g_waits, 0);
}

TEST_F(SharedFileTest, APartialRecordAtTheEndDoesNotCount) {
    // 1030 bytes are one record of 1024 and 6 bytes left over.
    t_.put("tribbs/mwork/users.dat", std::string(1030, 'u'));
    SharedFile users(1024);
    EXPECT_EQ(users.record_count(), 0);  // not open
    users.open("C:\\TRIBBS\\MWORK\\USERS.DAT");
    EXPECT_EQ(users.record_count(), 1);
    users.require_records(1);
    EXPECT_TRUE(test::last_fatal_message().empty());
}

TEST_F(SharedFileTest, RecordsAreReadAndWrittenInPlaceAndOneBeyondTheEndAppends) {
    t_.put("tribbs/mwork/users.spm", "record-1record-2");
    SharedFile spm(record_size);
    spm.open("C:\\TRIBBS\\MWORK\\USERS.SPM");
    spm.read_record(2);
    EXPECT_EQ(text(spm.record()), "record-2");
    put_record(spm.record(), "RECORD-1");
    // The buffer is not tied to the record it was read from: filled from record 2, it is written
    // to record 1.
    spm.write_record(1);
    EXPECT_EQ(t_.get("tribbs/mwork/users.spm"), "RECORD-1record-2");
    put_record(spm.record(), "appended");
    // With two records this is record 3, which starts at byte 16, exactly the end of the file.
    spm.write_record(spm.record_count() + 1);
    EXPECT_EQ(t_.get("tribbs/mwork/users.spm"), "RECORD-1record-2appended");
    EXPECT_EQ(spm.record_count(), 3);
}

TEST_F(SharedFileTest, ARunOfRecordsIsReadAtOnceAndTheRecordBufferKept) {
    t_.put("tribbs/mwork/users.idx", "slot-001slot-002slot-003slot-004");
    SharedFile index(record_size);
    index.open("C:\\TRIBBS\\MWORK\\USERS.IDX");
    // Fills the record buffer with something outside the run read next, so that an overwrite by
    // read_records would show.
    index.read_record(4);
    // The size of the buffer sets the length of the run: 16 bytes are two records, here 2 and 3.
    std::vector<std::uint8_t> run(2 * record_size);
    index.read_records(2, run);
    EXPECT_EQ(text(run), "slot-002slot-003");
    EXPECT_EQ(text(index.record()), "slot-004");
    // A run past the end of the file cannot be read: like a record, it ends
    // the program after a few reopens.
    EXPECT_THROW(index.read_records(4, run), std::runtime_error);
    // The message names the first record of the run, although record 4 exists and it is record 5
    // that is missing.
    EXPECT_EQ(test::last_fatal_message(),
              "Unable to read record 4 of C:\\TRIBBS\\MWORK\\USERS.IDX");
}

TEST_F(SharedFileTest, UpdateRecordChangesOnlyWhatTheCallerChanges) {
    t_.put("tribbs/sysdat1.dat", "aaaaaaaabbbbbbbbcccccccc");
    SharedFile sysdat(record_size);
    sysdat.open("C:\\TRIBBS\\SYSDAT1.DAT");
    // The first and last bytes of the record are changed, so a write that is off by one at either
    // end would spoil a neighbour.
    sysdat.update_record(2, [](std::span<std::uint8_t> record) {
        EXPECT_EQ(std::string(record.begin(), record.end()), "bbbbbbbb");
        record[0] = 'B';
        record[7] = '!';
    });
    EXPECT_EQ(t_.get("tribbs/sysdat1.dat"), "aaaaaaaaBbbbbbb!cccccccc");
}

TEST_F(SharedFileTest, ARecordThatCanNeverBeReadEndsTheProgramNamingIt) {
    // Reopening cannot bring record 5 of a two-record file into being: after
    // a few tries the run stops instead of hanging for ever.
    t_.put("tribbs/mwork/users.dat", "record-1record-2");
    SharedFile users(record_size);
    users.open("C:\\TRIBBS\\MWORK\\USERS.DAT");
    // Record numbers start at 1, so 0 is refused for reading and writing alike. Updating record 3,
    // one past the end, fails without calling the callback, whereas write_record(3) would append.
    const struct {
        long record;
        const char* message;
        std::function<void()> access;
    } cases[] = {
        {5, "Unable to read record 5 of C:\\TRIBBS\\MWORK\\USERS.DAT",
         [&] { users.read_record(5); }},
        {0, "Unable to read record 0 of C:\\TRIBBS\\MWORK\\USERS.DAT",
         [&] { users.read_record(0); }},
        {0, "Unable to write record 0 of C:\\TRIBBS\\MWORK\\USERS.DAT",
         [&] { users.write_record(0); }},
        {3, "Unable to update record 3 of C:\\TRIBBS\\MWORK\\USERS.DAT",
         [&] { users.update_record(3, [](std::span<std::uint8_t>) { FAIL() << "no record"; }); }},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(c.access(), std::runtime_error) << c.message;
        EXPECT_EQ(test::last_fatal_message(), c.message);
        // A closed file ignores record access without an error, so the next case would not throw
        // if this one had left the file closed.
        ASSERT_TRUE(users.is_open());
    }
    EXPECT_EQ(t_.get("tribbs/mwork/users.dat"), "record-1record-2");
}

TEST_F(SharedFileTest, AClosedFileIgnoresRecordAccess) {
    SharedFile users(record_size);
    // The record buffer can be used before any open; the ignored read must leave it as it is.
    put_record(users.record(), "unchang!");
    users.read_record(1);
    users.write_record(1);
    EXPECT_EQ(text(users.record()), "unchang!");
    EXPECT_TRUE(test::last_fatal_message().empty());
}

TEST_F(SharedFileTest, SharedOpenStopsAtOnceOnAMissingFile) {
    int error = 0;
    // Mode "r+b" does not create a file, and a missing file is no sharing conflict, so waiting
    // would not help. The "w+b" open below does create it.
    EXPECT_EQ(shared_open("C:\\TRIBBS\\MWORK\\M0007.TXT", "r+b", Sharing::deny_none, &error),
              nullptr);
    EXPECT_EQ(error, ENOENT);
    EXPECT_EQ(g_waits, 0);
    auto created = shared_open("C:\\TRIBBS\\MWORK\\M0007.TXT", "w+b", Sharing::deny_none, &error);
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(t_.exists("tribbs/mwork/M0007.TXT"));
}

// Files of this process may grow to `limit` bytes and no further: a write
// across it goes out in part and the next fails (EFBIG), as on a disk that
// fills up part-way.
class FileSizeLimit {
  public:
    // Only the soft limit is lowered, since a process may raise that again up to the hard limit
    // without privileges. SIGXFSZ is ignored because its default action would kill the test
    // process before write could return EFBIG.
    explicit FileSizeLimit(rlim_t limit) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit cut = saved_;
        cut.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &cut);
        saved_signal_ = signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, saved_signal_);
    }
    // A copy would restore the limit and the signal handler a second time, possibly while another
    // limit is in force.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit saved_{};
    sighandler_t saved_signal_ = SIG_DFL;
};

TEST_F(SharedFileTest, AnAppendThatGoesOutInPartSaysHowMuch) {
    t_.put("tribbs/mwork/m0001.hdr", "record-1record-2");
    auto handle = shared_open("C:\\TRIBBS\\MWORK\\M0001.HDR", "r+b", Sharing::deny_none);
    ASSERT_NE(handle, nullptr);
    const std::vector<std::uint8_t> bytes = {'r', 'e', 'c', 'o', 'r', 'd', '-', '3'};
    RecordFailure failure;
    {
        // The file holds 16 bytes, so a limit of 20 leaves room for 4 of the 8 appended. The limit
        // covers the whole process, hence the narrow block around the append.
        const FileSizeLimit limit(20);
        EXPECT_EQ(locked_append(*handle, bytes, record_size, &failure), std::nullopt);
    }
    // The line names the host file as it was found on disk, in lower case, and not the DOS path
    // passed in.
    EXPECT_EQ(record_failure_line("C:\\TRIBBS\\MWORK\\M0001.HDR", failure),
              "Zelmora - Error: " + t_.root() +
                  "/tribbs/mwork/m0001.hdr: the end of the file cannot be written: only 4 of 8 "
                  "bytes were written: File too large");
}

}  // namespace
}  // namespace zelmora
