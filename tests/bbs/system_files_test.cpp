#include "bbs/system_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bbs/bbs_paths.h"
#include "bbs/data_files.h"
#include "bbs/shared_file.h"
#include "bbs/user_base.h"
#include "platform/fault_injection.h"
#include "tests/bbs/bbs_fixture.h"
#include "tests/support/env_var.h"

namespace zelmora {
namespace {

namespace fs = std::filesystem;
using bbs_test::BbsFixture;
using bbs_test::user;
using test::FatalReport;
using test::file_bytes;

class SystemFiles : public BbsFixture {};

TEST_F(SystemFiles, NodeMainPathComesFromSysdat2) {
    bbsgen::BbsDescription d;
    d.node_dir = "NODE3";
    d.node_main_text = "D:\\BOARD";
    d.noise = true;  // the bytes after the text's NUL must not leak into it
    generate(d);
    EXPECT_EQ(read_node_main_path("C:\\NODE3"), "D:\\BOARD");
    EXPECT_EQ(read_node_main_path("C:\\node3\\"), "D:\\BOARD");
    EXPECT_FALSE(board.files.node_config.is_open());
}

TEST_F(SystemFiles, SystemFileWithoutAWholeRecordIsReportedAsCorrupted) {
    generate({});
    fs::resize_file(bbs.node_dir / "SYSDAT2.DAT", 100);
    try {
        read_node_main_path(bbs.node_path);
        FAIL() << "no fatal error";
    } catch (const FatalReport& e) {
        EXPECT_STREQ(e.what(), "Possibly Corrupted Data File: C:\\TRIBBS\\SYSDAT2.DAT");
    }

    fs::resize_file(bbs.main_dir / "SYSDAT1.DAT", 0);
    try {
        open_bbs_files(board);
        FAIL() << "no fatal error";
    } catch (const FatalReport& e) {
        EXPECT_STREQ(e.what(), "Possibly Corrupted Data File: C:\\TRIBBS\\SYSDAT1.DAT");
    }
}

TEST_F(SystemFiles, StartUpReadsNamesCountsAndOpensTheUserFiles) {
    bbsgen::BbsDescription d;
    d.bbs_name = "Night Owl BBS";
    d.sysop_name = "Olive Owl";
    d.noise = true;
    d.conferences = {bbsgen::ConferenceSpec::named("A"), bbsgen::ConferenceSpec::named("B"),
                     bbsgen::ConferenceSpec::named("C")};
    d.file_areas = 5;
    d.users = {user("Olive Owl"), user("Pat Pine")};
    d.lower_case_names = true;  // found all the same, as on DOS
    start(d);

    EXPECT_EQ(bbs_name_of_system(board), "Night Owl BBS");
    EXPECT_EQ(sysop_name_of_system(board), "Olive Owl");
    EXPECT_EQ(board.paths.conference_count, 3);
    EXPECT_EQ(board.paths.file_area_count, 5);
    EXPECT_EQ(user_count(board), 2);
    const BbsDataFiles& files = board.files;
    EXPECT_FALSE(files.system_config.is_open());
    EXPECT_FALSE(files.conferences.is_open());
    EXPECT_FALSE(files.file_areas.is_open());
    for (const SharedFile* f : {&files.users, &files.user_index, &files.alias_index,
                                &files.user_mail, &files.user_flags}) {
        EXPECT_TRUE(f->is_open()) << f->name();
    }
    EXPECT_EQ(files.users.name(), "C:\\TRIBBS\\MWORK\\USERS.DAT");
    // The nodes' files are locked record by record from here on.
    EXPECT_TRUE(share_loaded());

    close_bbs_files(board);
    EXPECT_FALSE(files.users.is_open());
    EXPECT_FALSE(files.alias_index.is_open());
}

TEST_F(SystemFiles, LocksAreDecidedOnTheBoardsOwnFileSystem) {
    generate({});
    // A temporary directory that cannot be written (a read-only container, a
    // stale TMPDIR) says nothing about the share the nodes use: the nodes'
    // records are still locked.
    bool loaded = false;
    {
        test::EnvVar tmpdir("TMPDIR", (dir.path() / "no-such-tmp").string());
        open_bbs_files(board);
        loaded = share_loaded();
    }
    EXPECT_TRUE(loaded);
}

// A share whose file system takes no locks: the question fails with
// ENOLCK, and every lock call asked for is counted.
int g_lock_calls = 0;
int share_without_locks(const platform::FaultPoint& point) {
    if (point.call == platform::FileCall::probe) return ENOLCK;
    if (point.call == platform::FileCall::lock) ++g_lock_calls;
    return 0;
}

TEST_F(SystemFiles, ABoardWhoseFileSystemTakesNoLocksIsReadWithoutThem) {
    // The board's own answer decides, even when the temporary directory
    // would take locks: locking there would make every record of the board
    // wait out its retries for nothing.
    bbsgen::BbsDescription d;
    d.users = {user("Sysop Sam", 100), user("Olga Oak")};
    generate(d);
    platform::FaultScope faults(share_without_locks);
    g_lock_calls = 0;
    open_bbs_files(board);
    EXPECT_FALSE(share_loaded());
    EXPECT_EQ(read_user(board, 2).name(), "Olga Oak");
    EXPECT_EQ(g_lock_calls, 0);
}

TEST_F(SystemFiles, StartUpCreatesMissingFilesEmpty) {
    generate({});
    fs::remove(bbs.mwork_dir / "FAREA.DAT");
    fs::remove(bbs.mwork_dir / "USERS.SPF");
    open_bbs_files(board);
    EXPECT_EQ(board.paths.file_area_count, 0);
    ASSERT_TRUE(fs::exists(bbs.mwork_dir / "FAREA.DAT"));
    EXPECT_EQ(fs::file_size(bbs.mwork_dir / "FAREA.DAT"), 0u);
    EXPECT_EQ(fs::file_size(bbs.mwork_dir / "USERS.SPF"), 0u);
}

TEST_F(SystemFiles, PostedMessageChangesOnlyTheCounterAndTheReservedBytes) {
    bbsgen::BbsDescription d;
    d.noise = true;  // every carried byte non-zero, every reserved bit set
    d.message_counter = 0x12FF;
    d.system_flags = 0x7FFFF;
    start(d);
    const auto before = file_bytes(bbs.main_dir / "SYSDAT1.DAT");

    count_posted_message(board);

    const auto after = file_bytes(bbs.main_dir / "SYSDAT1.DAT");
    ASSERT_EQ(after.size(), 4096u);
    auto expected = before;
    expected[1431] = 0x00;  // 0x12FF + 1 = 0x1300, little-endian
    expected[1432] = 0x13;
    expected[1463] &= 0x07;  // flag bits 19..23 cleared, 16..18 kept
    for (std::size_t i = 1464; i < 4096; ++i)
        expected[i] = 0;  // bits 24..79, bytes 1471..
    EXPECT_EQ(after, expected);
    EXPECT_EQ(after[1461], 0xFF);  // the BBS's own flags survive
    EXPECT_EQ(after[1462], 0xFF);
    // Kept open for the next posting's count.
    EXPECT_TRUE(board.files.system_config.is_open());
}

// SYSDAT1.DAT stays open between counts. A file put in its place meanwhile
// (written aside and renamed over it, or the old one removed and a new one
// written) is the one counted in next; the old file is left as it was.
TEST_F(SystemFiles, CountGoesToTheFileTheNameHoldsNowAfterAReplacement) {
    struct Case {
        const char* how;
        bool renamed_over;
    };
    for (const Case c : {Case{"renamed over", true}, Case{"removed and written anew", false}}) {
        SCOPED_TRACE(c.how);
        bbsgen::BbsDescription d;
        d.message_counter = 7;
        start(d);
        const fs::path sysdat1 = bbs.main_dir / "SYSDAT1.DAT";
        const fs::path old_copy = bbs.main_dir / "SYSDAT1.OLD";
        count_posted_message(board);  // 8, and now open
        ASSERT_TRUE(board.files.system_config.is_open());
        fs::remove(old_copy);
        fs::create_hard_link(sysdat1, old_copy);  // the old file, under another name

        auto replacement = file_bytes(sysdat1);
        replacement[1431] = 100;
        if (c.renamed_over) {
            test::write_bytes(bbs.main_dir / "SYSDAT1.NEW", replacement);
            fs::rename(bbs.main_dir / "SYSDAT1.NEW", sysdat1);
        } else {
            fs::remove(sysdat1);
            test::write_bytes(sysdat1, replacement);
        }
        count_posted_message(board);

        EXPECT_EQ(file_bytes(sysdat1)[1431], 101);
        EXPECT_EQ(file_bytes(old_copy)[1431], 8);
        close_bbs_files(board);
    }
}

TEST_F(SystemFiles, MessageCounterWrapsAsASixteenBitNumber) {
    bbsgen::BbsDescription d;
    d.message_counter = 32767;
    start(d);
    count_posted_message(board);
    auto bytes = file_bytes(bbs.main_dir / "SYSDAT1.DAT");
    EXPECT_EQ(bytes[1431], 0x00);
    EXPECT_EQ(bytes[1432], 0x80);  // -32768
    count_posted_message(board);
    bytes = file_bytes(bbs.main_dir / "SYSDAT1.DAT");
    EXPECT_EQ(bytes[1431], 0x01);
    EXPECT_EQ(bytes[1432], 0x80);
}

TEST_F(SystemFiles, CounterUpdateKeepsWhatANodeChangedSinceStartUp) {
    bbsgen::BbsDescription d;
    d.message_counter = 7;
    start(d);
    // A node posts a message and renames the board after the start-up.
    auto bytes = file_bytes(bbs.main_dir / "SYSDAT1.DAT");
    bytes[1431] = 50;
    bytes[81] = 'X';
    test::write_bytes(bbs.main_dir / "SYSDAT1.DAT", bytes);

    count_posted_message(board);

    bytes = file_bytes(bbs.main_dir / "SYSDAT1.DAT");
    EXPECT_EQ(bytes[1431], 51);
    EXPECT_EQ(bytes[81], 'X');
    // The copy in memory is the one read at start-up.
    EXPECT_EQ(bbs_name_of_system(board), "Zelmora Test Board");
}

}  // namespace
}  // namespace zelmora
