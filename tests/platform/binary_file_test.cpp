/*
 * Runs BinaryFile against real files, with a separate ScratchDir in each test. Known bytes are
 * stored with put, the object acts on them, and where content matters get reads the disk back, so
 * a write is judged by what was stored and not only by its return value. Refused opens are checked
 * through error(), which holds an errno value.
 */
#include "platform/binary_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "tests/support/env_var.h"
#include "tests/support/scratch_dir.h"

namespace zelmora::platform {
namespace {

using test::DriveMapScope;
using test::ScratchDir;

TEST(BinaryFile, ModesCreateTruncateAndAppendAsTheCLibraryDoes) {
    ScratchDir t;
    t.put("A.DAT", "abcdef");
    const struct {
        const char* mode;
        bool opens_missing;
        const char* after_writing_xy;  // starting from "abcdef"
    } cases[] = {
        {"r+b", false, "xycdef"}, {"w+b", true, "xy"},       {"wb", true, "xy"},
        {"ab", true, "abcdefxy"}, {"a+b", true, "abcdefxy"}, {"rb+", false, "xycdef"},
    };
    for (const auto& c : cases) {
        // Each round changes the file, so the six bytes are restored before the next mode is
        // tried.
        t.put("A.DAT", "abcdef");
        BinaryFile file;
        ASSERT_TRUE(file.open(t.path("A.DAT"), c.mode)) << c.mode;
        // In r+b the two bytes replace "ab" and leave "cdef"; the w modes have already emptied the
        // file, and the a modes write after "f".
        EXPECT_EQ(file.write("xy", 1, 2), 2u) << c.mode;
        ASSERT_TRUE(file.close());
        EXPECT_EQ(t.get("A.DAT"), c.after_writing_xy) << c.mode;

        EXPECT_EQ(file.open(t.path("NEW.DAT"), c.mode), c.opens_missing) << c.mode;
        if (!c.opens_missing) {
            EXPECT_EQ(file.error(), ENOENT) << c.mode;
        }
        // For r+b and rb+ the open has just failed, so this also requires close to succeed with
        // nothing open.
        EXPECT_TRUE(file.close()) << c.mode;
        // Without the removal, a file created by w+b would let a later rb+ open succeed.
        std::remove(t.path("NEW.DAT").c_str());
    }
}

TEST(BinaryFile, ReadOnlyRefusesWritesAndBadModesAreRefused) {
    ScratchDir t;
    t.put("A.DAT", "abc");
    BinaryFile file;
    ASSERT_TRUE(file.open(t.path("A.DAT"), "rb"));
    EXPECT_FALSE(file.writable());
    EXPECT_EQ(file.write("z", 1, 1), 0u);
    EXPECT_EQ(t.get("A.DAT"), "abc");
    EXPECT_FALSE(file.open(t.path("A.DAT"), "x"));
    EXPECT_EQ(file.error(), EINVAL);
    EXPECT_FALSE(file.open(t.path("A.DAT"), "rt"));
    t.mkdir("DIR");
    // On Linux, fopen can open a directory for reading and fail only at the first read; here open
    // itself must refuse.
    EXPECT_FALSE(file.open(t.path("DIR"), "rb"));
    EXPECT_EQ(file.error(), EISDIR);
}

TEST(BinaryFile, ShortReadsCountWholeItems) {
    ScratchDir t;
    t.put("USERS.DAT", std::string(1030, 'u'));
    BinaryFile file;
    ASSERT_TRUE(file.open(t.path("USERS.DAT"), "rb"));
    EXPECT_EQ(file.length(), 1030);
    char buffer[2048];
    // 1030 bytes hold one item of 1024 and 6 bytes over. Only the whole item is counted, yet the
    // position moves past the remainder to 1030.
    EXPECT_EQ(file.read(buffer, 1024, 2), 1u);
    EXPECT_EQ(file.tell(), 1030);
    EXPECT_EQ(file.read(buffer, 1024, 1), 0u);
    // This lands on 1024, so a request for ten single bytes gets the last six.
    ASSERT_TRUE(file.seek(-6, SEEK_END));
    EXPECT_EQ(file.read(buffer, 1, 10), 6u);
    EXPECT_FALSE(file.seek(-1, SEEK_SET));
}

TEST(BinaryFile, PositionedTransfersLeaveThePositionAlone) {
    ScratchDir t;
    t.put("USERS.DAT", "aaaabbbbcc");
    BinaryFile file;
    ASSERT_TRUE(file.open(t.path("USERS.DAT"), "r+b"));
    // Position 2 matches none of the offsets used below, so a transfer that moved it would show in
    // the final tell.
    ASSERT_TRUE(file.seek(2, SEEK_SET));
    char got[8] = {};
    EXPECT_EQ(file.read_at(got, 4, 4), 4u);
    EXPECT_EQ(std::string(got, 4), "bbbb");
    EXPECT_EQ(file.read_at(got, 4, 8), 2u);  // the end of the file cuts it short
    EXPECT_EQ(file.read_at(got, 4, 10), 0u);
    EXPECT_EQ(file.write_at("XY", 2, 4), 2u);
    EXPECT_EQ(file.write_at("ZZ", 2, 10), 2u);  // at the end: appends
    EXPECT_EQ(file.read_at(got, 1, -1), 0u);
    EXPECT_EQ(file.tell(), 2);
    ASSERT_TRUE(file.close());
    EXPECT_EQ(t.get("USERS.DAT"), "aaaaXYbbccZZ");
}

TEST(BinaryFile, NothingIsHeldBackOrServedStale) {
    // Two opens of one file, as this program and a BBS node have: each sees
    // the other's write at once.
    ScratchDir t;
    t.put("MCONF.DAT", std::string(8, '0'));
    BinaryFile mine;
    BinaryFile node;
    ASSERT_TRUE(mine.open(t.path("MCONF.DAT"), "r+b"));
    ASSERT_TRUE(node.open(t.path("MCONF.DAT"), "r+b"));
    char got[4] = {};
    // This first read gives a buffering implementation the chance to keep the old zeros, which the
    // second read would then return.
    ASSERT_EQ(mine.read(got, 4, 1), 1u);
    ASSERT_TRUE(node.seek(0, SEEK_SET));
    ASSERT_EQ(node.write("NODE", 4, 1), 1u);
    ASSERT_TRUE(mine.seek(0, SEEK_SET));
    ASSERT_EQ(mine.read(got, 4, 1), 1u);
    EXPECT_EQ(std::string(got, 4), "NODE");
    // The write follows a read with no seek between, which C streams do not allow in general; it
    // must land at offset 4, where the read ended.
    ASSERT_EQ(mine.write("MINE", 4, 1), 1u);
    EXPECT_EQ(t.get("MCONF.DAT"), "NODEMINE");
}

TEST(BinaryFile, CarriesADosDateAndTime) {
    ScratchDir t;
    t.put("NEWS.ZIP", "zip");
    BinaryFile file;
    ASSERT_TRUE(file.open(t.path("NEWS.ZIP"), "r+b"));
    // DOS file times count seconds in steps of two, so an even value survives that rounding.
    DosDateTime when{{1996, 7, 14, 0}, {18, 30, 44, 0}};
    ASSERT_TRUE(file.set_date_time(when));
    DosDateTime back;
    ASSERT_TRUE(file.date_time(back));
    EXPECT_EQ(back.date.year, 1996);
    EXPECT_EQ(back.date.month, 7);
    EXPECT_EQ(back.date.day, 14);
    EXPECT_EQ(back.time.hour, 18);
    EXPECT_EQ(back.time.minute, 30);
    EXPECT_EQ(back.time.second, 44);
}

TEST(BinaryFile, DosPathsGoThroughTheDriveMap) {
    ScratchDir t;
    t.put("tribbs/mwork/users.dat", "record");
    DriveMapScope drives("C=" + t.root());
    BinaryFile file;
    ASSERT_TRUE(file.open("C:\\TRIBBS\\MWORK\\USERS.DAT", "rb"));
    EXPECT_EQ(file.host_path(), t.path("tribbs/mwork/users.dat"));
    // A drive absent from the map gives ENODEV, distinct from the ENOENT of a missing file.
    EXPECT_FALSE(file.open("Q:\\USERS.DAT", "rb"));
    EXPECT_EQ(file.error(), ENODEV);
}

}  // namespace
}  // namespace zelmora::platform
