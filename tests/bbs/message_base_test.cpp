// The message base as the BBS reads it back: header records byte by byte,
// message texts, the conference's last number, its lock against a node,
// and the attachment copy.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "bbs/message_base.h"
#include "platform/file_system.h"
#include "platform/wait_hook.h"
#include "tests/bbs/bbs_fixture.h"
#include "tests/support/lock_holder.h"

namespace zelmora {
namespace {

using bbs_test::BbsFixture;
using test::file_bytes;
using test::write_bytes;
namespace fs = std::filesystem;

class MessageBase : public BbsFixture {
  protected:
    void make_board(std::vector<bbsgen::ConferenceSpec> conferences = {}, bool noise = false) {
        bbsgen::BbsDescription d;
        d.noise = noise;
        d.users = {bbs_test::user("Sam Sysop", 100), bbs_test::user("Bob Baker")};
        // An empty list leaves the description's own conferences in place, which include the
        // conference 1 that the helpers use.
        if (!conferences.empty()) d.conferences = std::move(conferences);
        start(d);
    }
    static void put(std::vector<std::uint8_t>& bytes, std::size_t at, std::string_view text) {
        std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    }
    // One posting's steps, each with the files opened for it alone.
    void append_header(MessageHeader& h) {
        ConferenceFiles files(board, 1);
        ConferenceLock(files).append_header(h);
        files.close();
    }
    std::optional<std::int64_t> append_text(std::string_view text) {
        ConferenceFiles files(board, 1);
        // The temporary lock lives until the whole expression is done, so the append itself runs
        // under it. The result is the offset where the new text starts.
        const std::optional<std::int64_t> at =
            append_message_text(ConferenceLock(files).text(), text);
        files.close();
        return at;
    }
};

TEST_F(MessageBase, FileNamesCarryTheConferenceInFourDigits) {
    make_board();
    EXPECT_EQ(message_file_path(board, 7, "HDR"), "C:\\TRIBBS\\MWORK\\M0007.HDR");
    EXPECT_EQ(message_file_path(board, 1234, "TXT"), "C:\\TRIBBS\\MWORK\\M1234.TXT");
}

TEST_F(MessageBase, AHeaderGoesDownWithEveryFieldAtItsOffsetAndReservedBytesCleared) {
    make_board();
    MessageHeader h;
    h.bytes.fill(0xEE);  // what a reused header might still hold
    h.set_from("Sam Sysop");
    h.set_to("Bob Baker");
    h.set_subject("Subscription Expiry");
    h.set_attachment("NEWS.ZIP");
    h.set_posted("03/05/96 15:07");
    h.set_text_offset(0x01020304);
    h.set_text_length(10);
    h.set_number(42);
    put_field_i32(h.bytes, 307, 0);
    // 12295 is 0x3007 and 38833 is 0x97B1; stored low byte first they become the 07 30 and B1 97
    // expected below.
    h.set_from_hash(12295);
    h.set_to_hash(38833);
    // Clears the flag bytes before single bits are set. With 0xEE left in byte 319, setting bits 0
    // and 2 would give 0xEF instead of 0x05.
    for (std::size_t i = 319; i < 329; ++i)
        h.bytes[i] = 0;
    h.set_flag(header_layout::private_flag, true);
    h.set_flag(header_layout::conference_flag, true);
    h.bytes[320] = 0xFF;  // flag bits 8..15: reserved
    append_header(h);

    // No 0xEE is left once the expected record is complete: the text fields fill bytes 0 to 294
    // (61 + 61 + 61 + 81 + 31 = 295), the numbers 295 to 328, and zeros the rest. So a byte of the
    // old content that reaches the file makes the comparison fail.
    std::vector<std::uint8_t> expected(1024, 0xEE);
    auto field = [&](std::size_t at, std::size_t width, std::string_view text) {
        std::fill_n(expected.begin() + static_cast<std::ptrdiff_t>(at), width, 0);
        put(expected, at, text);
    };
    field(0, 61, "Sam Sysop");
    field(61, 61, "Bob Baker");
    field(122, 61, "Subscription Expiry");
    field(183, 81, "NEWS.ZIP");
    field(264, 31, "03/05/96 15:07");
    const std::vector<std::uint8_t> numbers = {
        0x04, 0x03, 0x02, 0x01,                    // 295 text offset
        10,   0,    0,    0,                       // 299 length
        42,   0,    0,    0,                       // 303 number
        0,    0,    0,    0,                       // 307
        0x07, 0x30, 0,    0,                       // 311 hash of Sam Sysop
        0xB1, 0x97, 0,    0,                       // 315 hash of Bob Baker
        0x05, 0,    0,    0,    0, 0, 0, 0, 0, 0,  // 319 flags: bits 0 and 2
    };
    std::copy(numbers.begin(), numbers.end(), expected.begin() + 295);
    std::fill(expected.begin() + 329, expected.end(), 0);
    EXPECT_EQ(file_bytes(mwork("M0001.HDR")), expected);

    // The next one is appended after it.
    h.set_number(43);
    append_header(h);
    const auto two = file_bytes(mwork("M0001.HDR"));
    ASSERT_EQ(two.size(), 2048u);
    EXPECT_EQ(two[1024 + 303], 43);
}

TEST_F(MessageBase, TextsEndTheirLinesInCrAndEachMessageInOneNul) {
    make_board();
    ASSERT_FALSE(fs::exists(mwork("M0001.TXT")));
    EXPECT_EQ(append_text("a\rbb\rccc\r"), std::optional<std::int64_t>(0));
    // The first text has 2 + 3 + 4 = 9 bytes, and its NUL makes 10, so the second starts at offset
    // 10.
    EXPECT_EQ(append_text("d\r"), std::optional<std::int64_t>(10));
    const std::vector<std::uint8_t> expected = {'a', '\r', 'b', 'b', '\r', 'c', 'c',
                                                'c', '\r', 0,   'd', '\r', 0};
    EXPECT_EQ(file_bytes(mwork("M0001.TXT")), expected);
}

TEST_F(MessageBase, ATextFileThatCannotBeOpenedEndsTheProgram) {
    make_board();
    // A directory under the file's own name cannot be opened for writing, whatever rights the test
    // runs with.
    fs::create_directories(mwork("M0001.TXT"));
    // The fixture turns a fatal error into a FatalReport exception, so the program's last message
    // can be checked here.
    try {
        ConferenceFiles files(board, 1);
        ConferenceLock(files).text();
        FAIL() << "no fatal error";
    } catch (const test::FatalReport& e) {
        EXPECT_STREQ(e.what(), "Unable to open: C:\\TRIBBS\\MWORK\\M0001.TXT");
    }
}

TEST_F(MessageBase, StoringTheLastNumberKeepsTheBbsBytesAndClearsTheReservedOnes) {
    auto second = bbsgen::ConferenceSpec::named("Subscribers");
    second.last_message = 41;
    second.flags = 0xA5;
    make_board({bbsgen::ConferenceSpec::named("Main Board"), second}, /*noise=*/true);
    const auto before = file_bytes(mwork("MCONF.DAT"));
    EXPECT_EQ(read_conference(board, 2).last_message_number(), 41);
    EXPECT_TRUE(read_conference(board, 2).flag_bit0());

    store_last_message_number(board, 2, 0x01020343);

    auto expected = before;
    // Conferences count from 1 and records have 1024 bytes, so conference 2 begins at 1024. Within
    // it the number takes bytes 47 to 50, low byte first, 51 and 52 keep what was there, and
    // everything from 54 on is cleared.
    const std::size_t r = 1024;
    expected[r + 47] = 0x43;
    expected[r + 48] = 0x03;
    expected[r + 49] = 0x02;
    expected[r + 50] = 0x01;
    expected[r + 53] = 0xA5;  // bits 0..7 as the BBS left them
    std::fill(expected.begin() + r + 54, expected.end(), 0);
    EXPECT_EQ(file_bytes(mwork("MCONF.DAT")), expected);
}

// A node's lock on the conference record, released on the chosen wait.
int g_waits = 0;
// 0 means the record is never released, since g_waits is already 1 at the first comparison.
int g_release_at = 0;
// Not owned. The hooks are plain functions and reach the fixture's holder through this pointer,
// which TearDown() clears before the holder is destroyed.
test::LockHolder* g_node = nullptr;

// Called before each wait between two lock attempts. It frees bytes 1024 to 2047, the record of
// conference 2, on the chosen call and otherwise only counts.
void release_on_wait() {
    if (++g_waits == g_release_at && g_node != nullptr) g_node->unlock(1024, 1024);
}

class ConferenceLocks : public MessageBase {
  protected:
    void SetUp() override {
        MessageBase::SetUp();
        auto second = bbsgen::ConferenceSpec::named("Subscribers");
        second.last_message = 41;
        make_board({bbsgen::ConferenceSpec::named("Main Board"), second});
        set_share_loaded(true);
        node_ = std::make_unique<test::LockHolder>(mwork("MCONF.DAT").string());
        g_waits = 0;
        g_release_at = 0;
        g_node = node_.get();
        platform::set_before_wait_hook(release_on_wait);
    }
    // The hook goes first, then the pointer, then the holder, so that a wait while the base class
    // closes the files cannot reach a destroyed holder.
    void TearDown() override {
        platform::set_before_wait_hook(nullptr);
        g_node = nullptr;
        node_.reset();
        MessageBase::TearDown();
    }
    std::unique_ptr<test::LockHolder> node_;
};

TEST_F(ConferenceLocks, ANodeCannotTakeTheRecordWhileTheNumberIsReserved) {
    {
        ConferenceFiles files(board, 2);
        // Declared after files, so it is destroyed before them and gives up the record while they
        // still exist.
        ConferenceLock reservation(files);
        EXPECT_EQ(reservation.read().last_message_number(), 41);
        EXPECT_FALSE(node_->lock(1024, 1024));  // record 2's bytes
        EXPECT_FALSE(node_->lock(1024 + 47, 4));
        EXPECT_TRUE(node_->lock(0, 1024));  // record 1 is free
        ASSERT_TRUE(node_->unlock(0, 1024));
        reservation.store_last_message_number(43);
        EXPECT_FALSE(node_->lock(1024, 1024));  // storing does not let go
    }
    EXPECT_TRUE(node_->lock(1024, 1024));
    ASSERT_TRUE(node_->unlock(1024, 1024));
    EXPECT_EQ(test::le32(file_bytes(mwork("MCONF.DAT")), 1024 + 47), 43u);
    EXPECT_EQ(g_waits, 0);
}

TEST_F(ConferenceLocks, AReservationWaitsForANodeThatHoldsTheRecord) {
    ASSERT_TRUE(node_->lock(1024, 1024));
    // Attempts 1 to 3 fail and are each followed by a wait; the hook lets go ahead of the third
    // wait, and attempt 4 gets the record.
    g_release_at = 3;
    ConferenceFiles files(board, 2);
    ConferenceLock reservation(files);
    EXPECT_EQ(g_waits, 3);
    EXPECT_FALSE(node_->lock(1024, 1024));
}

TEST_F(ConferenceLocks, ARecordHeldForTheWholeMinuteEndsTheProgram) {
    ASSERT_TRUE(node_->lock(1024, 1024));
    ConferenceFiles files(board, 2);
    // g_release_at is still 0, so the record stays held to the end. The fixture's 1 ms interval
    // shortens each wait but not their number, so all 68 pass quickly.
    EXPECT_THROW(ConferenceLock reservation(files), test::FatalReport);
    EXPECT_EQ(g_waits, 68);  // 69 attempts, a wait between each two
}

// A node appending to the same file locks the bytes it is about to write,
// and we wait for it: by the time our lock is granted, the end we took lies
// under the node's message. On the first wait the node appends its bytes
// and lets go.
std::string g_node_file;
std::vector<std::uint8_t> g_node_bytes;

// Counts every call but acts on the first alone. The bytes are written before the unlock, because
// the next attempt gets the lock and must then find the longer file.
void node_appends_on_first_wait() {
    if (++g_waits != 1 || g_node == nullptr) return;
    auto bytes = file_bytes(g_node_file);
    bytes.insert(bytes.end(), g_node_bytes.begin(), g_node_bytes.end());
    write_bytes(g_node_file, bytes);
    // From 0 with length 0 covers the whole file, so the lock goes whatever start it was taken at.
    g_node->unlock(0, 0);
}

// A test writes the existing messages, calls node_appending() with the node's one, then appends
// its own and thereby runs into the lock.
class AppendsBesideANode : public MessageBase {
  protected:
    void SetUp() override {
        MessageBase::SetUp();
        make_board();
        set_share_loaded(true);
        g_waits = 0;
        platform::set_before_wait_hook(node_appends_on_first_wait);
    }
    void TearDown() override {
        platform::set_before_wait_hook(nullptr);
        g_node = nullptr;
        node_.reset();
        set_share_loaded(false);
        MessageBase::TearDown();
    }
    // The node holds the file from `start` on, as it does while it appends.
    void node_appending(const char* name, std::int64_t start, std::vector<std::uint8_t> bytes) {
        g_node_file = mwork(name).string();
        g_node_bytes = std::move(bytes);
        node_ = std::make_unique<test::LockHolder>(g_node_file);
        g_node = node_.get();
        // start is the present end of the file and length 0 leaves the range open, so the lock
        // lies on bytes that do not exist yet. A failed ASSERT leaves this helper only, not the
        // test that called it.
        ASSERT_TRUE(node_->lock(start, 0));
    }
    std::unique_ptr<test::LockHolder> node_;
};

TEST_F(AppendsBesideANode, ATextLandsAfterTheMessageTheNodeAppendedWhileWeWaited) {
    write_bytes(mwork("M0001.TXT"), {'o', 'l', 'd', '\r', 0});
    node_appending("M0001.TXT", 5, {'n', 'o', 'd', 'e', '\r', 0});
    // The old text ends at 5 and the node's 6 bytes move the end to 11. An offset of 5, taken
    // before the wait and used after it, would overwrite the node's message.
    EXPECT_EQ(append_text("ours\r"), std::optional<std::int64_t>(11));
    EXPECT_EQ(g_waits, 1);
    const std::vector<std::uint8_t> expected = {'o',  'l', 'd', '\r', 0,   'n', 'o',  'd', 'e',
                                                '\r', 0,   'o', 'u',  'r', 's', '\r', 0};
    EXPECT_EQ(file_bytes(mwork("M0001.TXT")), expected);
}

TEST_F(AppendsBesideANode, AHeaderLandsInTheSlotAfterTheOneTheNodeAppended) {
    std::vector<std::uint8_t> first(1024, 0);
    first[303] = 7;
    write_bytes(mwork("M0001.HDR"), first);
    std::vector<std::uint8_t> node_header(1024, 0);
    put(node_header, 0, "Node Two");
    node_header[303] = 8;
    node_appending("M0001.HDR", 1024, node_header);
    MessageHeader h;
    h.set_from("Sam Sysop");
    h.set_number(9);
    append_header(h);
    EXPECT_EQ(g_waits, 1);
    const auto headers = file_bytes(mwork("M0001.HDR"));
    ASSERT_EQ(headers.size(), 3u * 1024);
    EXPECT_EQ(test::text_at(headers, 1024), "Node Two");
    EXPECT_EQ(headers[1024 + 303], 8);
    EXPECT_EQ(test::text_at(headers, 2048), "Sam Sysop");
    EXPECT_EQ(headers[2048 + 303], 9);
}

// Attachments.

class Attachments : public MessageBase {
  protected:
    void SetUp() override {
        MessageBase::SetUp();
        make_board();
        // bbs.root is the host directory behind drive C:, so this file is C:\FILES\NEWS.ZIP to the
        // code under test.
        fs::create_directories(bbs.root / "FILES");
        write_bytes(bbs.root / "FILES" / "NEWS.ZIP", payload());
    }
    static std::vector<std::uint8_t> payload() {
        std::vector<std::uint8_t> bytes(40000);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
        return bytes;
    }
    // Every file under the drive, relative to it.
    std::set<std::string> files() const {
        std::set<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(bbs.root))
            if (e.is_regular_file()) out.insert(fs::relative(e.path(), bbs.root).string());
        return out;
    }
};

TEST_F(Attachments, CopiedOnceUnderItsUpperCasedNameWithTheSourcesDate) {
    fs::rename(bbs.root / "FILES" / "NEWS.ZIP", bbs.root / "FILES" / "news.zip");
    const auto stamp = platform::file_date_time("C:\\FILES\\news.zip");
    ASSERT_TRUE(stamp);
    AttachmentCopy copy = copy_attachment(board, "C:\\FILES\\news.zip");
    EXPECT_EQ(copy.outcome, AttachmentCopy::Outcome::copied);
    EXPECT_EQ(copy.stored_name, "NEWS.ZIP");
    EXPECT_EQ(file_bytes(mwork("NEWS.ZIP")), payload());
    const auto copied_stamp = platform::file_date_time("C:\\TRIBBS\\MWORK\\NEWS.ZIP");
    ASSERT_TRUE(copied_stamp);
    EXPECT_EQ(copied_stamp->date.day, stamp->date.day);
    EXPECT_EQ(copied_stamp->time.minute, stamp->time.minute);

    // A second message finds it there and copies nothing.
    write_bytes(mwork("NEWS.ZIP"), {'k', 'e', 'p', 't'});
    // The stored file now differs from the source, yet it is kept: the name alone decides.
    copy = copy_attachment(board, "C:\\FILES\\news.zip");
    EXPECT_EQ(copy.outcome, AttachmentCopy::Outcome::present);
    EXPECT_EQ(copy.stored_name, "NEWS.ZIP");
    EXPECT_EQ(file_bytes(mwork("NEWS.ZIP")), (std::vector<std::uint8_t>{'k', 'e', 'p', 't'}));
}

TEST_F(Attachments, AMissingSourceCopiesNothing) {
    const auto before = files();
    for (const char* source : {"C:\\FILES\\GONE.ZIP", "C:\\FILES", "Q:\\NEWS.ZIP"}) {
        SCOPED_TRACE(source);
        EXPECT_EQ(copy_attachment(board, source).outcome, AttachmentCopy::Outcome::missing);
    }
    EXPECT_EQ(files(), before);
}

struct Escape {
    const char* name;
    const char* source;
    const char* stored;
};

void PrintTo(const Escape& e, std::ostream* os) {
    *os << e.name;
}

class AttachmentNames : public Attachments, public ::testing::WithParamInterface<Escape> {};

TEST_P(AttachmentNames, TheCopyLandsInMworkWhateverThePathSays) {
    // SUB must exist, or the host could not resolve SUB/.. in the last case.
    fs::create_directories(bbs.root / "FILES" / "SUB");
    auto before = files();
    const std::string source = GetParam().source;
    const std::string host = (bbs.root / "FILES").string();
    // The host directory is known only at run time, so a source with a leading slash is completed
    // here: "/SUB/../NEWS.ZIP" becomes a path below FILES.
    const std::string path = source.starts_with("/") ? host + source : source;
    AttachmentCopy copy = copy_attachment(board, path);
    EXPECT_EQ(copy.outcome, AttachmentCopy::Outcome::copied);
    EXPECT_EQ(copy.stored_name, GetParam().stored);
    before.insert("TRIBBS/MWORK/" + std::string(GetParam().stored));
    EXPECT_EQ(files(), before);
}

// ClimbAboveRoot goes up three levels from a directory one level deep; at the root a further ..
// has no effect, so it still finds FILES.
INSTANTIATE_TEST_SUITE_P(
    Paths, AttachmentNames,
    ::testing::Values(Escape{"DotDotInDosPath", "C:\\FILES\\SUB\\..\\NEWS.ZIP", "NEWS.ZIP"},
                      Escape{"SlashesAndDotDot", "C:/files/sub/../news.zip", "NEWS.ZIP"},
                      Escape{"ClimbAboveRoot", "C:\\TRIBBS\\..\\..\\..\\FILES\\NEWS.ZIP",
                             "NEWS.ZIP"},
                      Escape{"HostPathWithDotDot", "/SUB/../NEWS.ZIP", "NEWS.ZIP"}),
    [](const ::testing::TestParamInfo<Escape>& test) { return std::string(test.param.name); });

TEST_F(Attachments, ANameThatIsNoFileNameIsNotStored) {
    // ".." as the last part names a directory above MWORK's siblings.
    fs::create_directories(bbs.root / "FILES" / "SUB");
    const auto before = files();
    // The name is the part after the last slash, backslash or drive colon, in upper case, and
    // empty when that part is "..".
    EXPECT_EQ(attachment_stored_name("C:\\FILES\\SUB\\.."), "");
    EXPECT_EQ(attachment_stored_name("C:.."), "");
    EXPECT_EQ(attachment_stored_name("D:news.zip"), "NEWS.ZIP");
    EXPECT_EQ(attachment_stored_name("C:\\FILES/news.zip"), "NEWS.ZIP");
    EXPECT_NE(copy_attachment(board, "C:\\FILES\\SUB\\..").outcome,
              AttachmentCopy::Outcome::copied);
    EXPECT_EQ(files(), before);
}

// Names under which the BBS keeps its own data in MWORK: an attachment
// stored so would be the BBS's file, offered to every reminded caller.
TEST(BbsOwnedNames, TheBbsFilesAreKnownByName) {
    // PRICES.DAT, NODES.IDX and OLD.SPM match by extension alone, M0001.TXT and M12345.TXT by M
    // and at least four digits; case does not count.
    for (const char* own :
         {"USERS.DAT", "users.idx", "ALIAS.IDX", "USERS.SPM", "MCONF.DAT", "FAREA.DAT", "M0001.TXT",
          "M0001.HDR", "m0042.bak", "M12345.TXT", "PRICES.DAT", "NODES.IDX", "OLD.SPM"}) {
        EXPECT_TRUE(bbs_owned_name(own)) << own;
    }
    // Near misses: M001 has too few digits, M0001X a letter after them, M0001 no extension, and
    // .DATA is longer than .DAT.
    for (const char* free : {"NEWS.ZIP", "RENEW.TXT", "M001.TXT", "MAIL.TXT", "M0001", "M0001X.TXT",
                             "USERS.ZIP", "DATA", "README.DATA"}) {
        EXPECT_FALSE(bbs_owned_name(free)) << free;
    }
}

TEST_F(Attachments, ACopyThatFailsPartWayIsRemoved) {
    // A file-size limit below the source's size makes the second block's
    // write fail, as a full disk would.
    const fs::path target = mwork("NEWS.ZIP");
    // Runs in the child process that EXPECT_EXIT starts, since a lowered hard limit cannot be
    // raised again without special rights and would hit later tests.
    auto copy_under_limit = [this, &target] {
        // Left at its default, this signal would kill the process at the limit; ignored, the write
        // fails and the copy can clean up.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{20000, 20000};
        setrlimit(RLIMIT_FSIZE, &limit);
        const AttachmentCopy copy = copy_attachment(board, "C:\\FILES\\NEWS.ZIP");
        const bool left = fs::exists(target);
        // _Exit() runs no destructors, so the child leaves the scratch directory to the parent;
        // the verdict travels as the exit code.
        std::_Exit(copy.outcome == AttachmentCopy::Outcome::failed && !left ? 0 : 1);
    };
    EXPECT_EXIT(copy_under_limit(), ::testing::ExitedWithCode(0), "");
    EXPECT_FALSE(fs::exists(mwork("NEWS.ZIP")));
}

}  // namespace
}  // namespace zelmora
