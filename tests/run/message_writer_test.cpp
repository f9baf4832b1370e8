// E-mail reminders as the BBS finds them in its message base: the texts,
// the header records, the numbering, the split into parts and the
// attachment.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/fault_injection.h"
#include "platform/wait_hook.h"
#include "run/message_writer.h"
#include "run/reminder_texts.h"
#include "tests/run/run_fixture.h"
#include "tests/support/file_io.h"
#include "tests/support/lock_holder.h"

namespace zelmora {
namespace {

using run_test::RunFixture;
using test::file_bytes;
using test::le16;
using test::le32;
using test::text_at;
namespace fs = std::filesystem;

// Size of one header record, and also of one conference record in MCONF.DAT: conference 2 is the
// second record, so its fields start at byte 1024.
constexpr std::size_t record = 1024;

// One header record read back from disk, together with the text it points to.
struct Posted {
    std::string subject;
    std::int32_t offset;
    std::int32_t length;
    std::int32_t number;
    std::string text;  // the bytes from the offset for the length
};

class Writer : public RunFixture {
  protected:
    void SetUp() override {
        RunFixture::SetUp();
        load();
        writer().set_taglines("--- Zelmora v10.0.1.2", "T2");
        // The split points in the tests below follow from this limit. A full part holds 139 lines
        // before the taglines: 137 body lines and the two of the continuation note.
        writer().set_line_limit(140);
        // 0 means the conference was accepted. A failed ASSERT in SetUp keeps the test body from
        // running.
        ASSERT_EQ(writer().set_conference(2), 0);
        writer().set_subject("Subscription Expiry");
        writer().set_recipient("bob baker");
    }
    MessageWriter& writer() { return run->message_writer(); }

    // The writer keeps its body after a posting, so it is cleared before new lines go in.
    void body(int lines) {
        writer().clear_body();
        for (int i = 1; i <= lines; ++i)
            writer().add_line("Line " + std::to_string(i));
    }
    // The stored form of body(): each line ends in a CR alone, with no LF.
    static std::string lines(int first, int last) {
        std::string out;
        for (int i = first; i <= last; ++i)
            out += "Line " + std::to_string(i) + "\r";
        return out;
    }

    // Reads the message base back from disk, one entry for each whole header record in file order.
    // No header file gives an empty list, which is how a test sees that nothing was posted.
    std::vector<Posted> posted() const {
        std::vector<Posted> out;
        if (!fs::exists(mwork("M0002.HDR"))) return out;
        const auto headers = file_bytes(mwork("M0002.HDR"));
        const auto text = file_bytes(mwork("M0002.TXT"));
        for (std::size_t at = 0; at + record <= headers.size(); at += record) {
            Posted p;
            // Byte positions within the record: subject at 122, then three little-endian 32-bit
            // values for offset, length and number.
            p.subject = text_at(headers, at + 122);
            p.offset = static_cast<std::int32_t>(le32(headers, at + 295));
            p.length = static_cast<std::int32_t>(le32(headers, at + 299));
            p.number = static_cast<std::int32_t>(le32(headers, at + 303));
            // A header pointing past the texts keeps an empty text.
            if (p.offset >= 0 && p.length >= 0 &&
                static_cast<std::size_t>(p.offset) + static_cast<std::size_t>(p.length) <=
                    text.size())
                p.text.assign(text.begin() + p.offset, text.begin() + p.offset + p.length);
            out.push_back(p);
        }
        return out;
    }
    // The last number given out in conference 2, read from the file and not from the writer, so it
    // shows what another node would see.
    std::int32_t last_number() const {
        return static_cast<std::int32_t>(le32(file_bytes(mwork("MCONF.DAT")), record + 47));
    }
    unsigned message_counter() const {
        return le16(file_bytes(bbs.main_dir / "SYSDAT1.DAT"), 1431);
    }

    // The NUL is added as a character of its own, because one inside the literal would end the
    // string there. It belongs to the message and counts in its length.
    static inline const std::string tags = std::string("--- Zelmora v10.0.1.2\rT2\r") + '\0';
    // Each continuation note takes two lines, the note and a blank one, and both count against the
    // part.
    static inline const std::string continued_on = " \r<Continued on next message...>\r";
    static inline const std::string continued_from = "<Continued from previous message...>\r \r";
};

// Month, day and two-digit year, then hours and minutes, as the header stores them. There are no
// seconds, so two stamps taken in the same minute are equal.
std::string posting_stamp(const platform::DosDateTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d/%02d %02d:%02d", t.date.month, t.date.day,
                  t.date.year % 100, t.time.hour, t.time.minute);
    return text;
}

TEST_F(Writer, AShortMessageIsOneRecordWithEveryFieldInPlace) {
    writer().clear_body();
    for (const char* line : {"a", "bb", "ccc"})
        writer().add_line(line);
    // The clock is read on both sides of the posting, since the minute may change in between;
    // either stamp is accepted.
    const platform::DosDateTime before = platform::dos_now();
    writer().post();
    const platform::DosDateTime after = platform::dos_now();

    EXPECT_EQ(
        file_bytes(mwork("M0002.TXT")),
        (std::vector<std::uint8_t>{'a', '\r', 'b', 'b', '\r', 'c', 'c',  'c', '\r', '-',  '-', '-',
                                   ' ', 'Z',  'e', 'l', 'm',  'o', 'r',  'a', ' ',  'v',  '1', '0',
                                   '.', '0',  '.', '1', '.',  '2', '\r', 'T', '2',  '\r', 0}));
    const auto header = file_bytes(mwork("M0002.HDR"));
    ASSERT_EQ(header.size(), 1024u);
    const std::string stamp = text_at(header, 264);
    EXPECT_TRUE(stamp == posting_stamp(before) || stamp == posting_stamp(after)) << stamp;

    // Starts as all zeros, so comparing the whole record also proves that the bytes not filled in
    // below stay zero.
    std::vector<std::uint8_t> expected(1024, 0);
    auto put = [&](std::size_t at, std::string_view text) {
        std::copy(text.begin(), text.end(), expected.begin() + static_cast<std::ptrdiff_t>(at));
    };
    put(0, "Sam Sysop");
    // SetUp gave the recipient as "bob baker"; the header holds the name capitalised.
    put(61, "Bob Baker");
    put(122, "Subscription Expiry");
    put(264, stamp);
    // The 25 bytes from 295 to 319: six 32-bit values, low byte first, and one flag byte.
    const std::vector<std::uint8_t> numbers = {
        0,    0,    0, 0,  // 295 offset
        35,   0,    0, 0,  // 299 length: 9 + 25 tagline bytes + the NUL
        42,   0,    0, 0,  // 303 number: the conference had 41
        0,    0,    0, 0,  // 307
        0x07, 0x30, 0, 0,  // 311 Sam Sysop is a user
        0xB1, 0x97, 0, 0,  // 315 Bob Baker
        0x04,              // 319 private; conference flag bit 0 clear
    };
    std::copy(numbers.begin(), numbers.end(), expected.begin() + 295);
    EXPECT_EQ(header, expected);
    EXPECT_EQ(last_number(), 42);
    EXPECT_EQ(message_counter(), 1u);
}

TEST_F(Writer, ASenderWhoIsNoUserHasNoHashAndTheSysopIsCredited) {
    // Taken before the posting, so the check on the count needs no knowledge of its starting
    // value.
    const auto users_before = file_bytes(mwork("USERS.DAT"));
    writer().set_sender("renewal desk");
    body(3);
    writer().post();
    const auto header = file_bytes(mwork("M0002.HDR"));
    EXPECT_EQ(text_at(header, 0), "Renewal Desk");
    // A name not found among the users leaves this field zero; the first test shows it filled for
    // Sam Sysop.
    EXPECT_EQ(le32(header, 311), 0u);
    // Sam Sysop, the board's sysop, is user 1: his count of posted messages.
    const auto users = file_bytes(mwork("USERS.DAT"));
    EXPECT_EQ(le32(users, 448), le32(users_before, 448) + 1);
}

TEST_F(Writer, TenLinesMakeOneMessageWithoutContinuation) {
    body(10);
    writer().post();
    const auto parts = posted();
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].subject, "Subscription Expiry");
    EXPECT_EQ(parts[0].text, lines(1, 10) + tags);
    EXPECT_EQ(last_number(), 42);
}

// Part 1 takes 137 lines and the two of the note, 139 in all. The other 63 lines go to part 2, and
// each subject gets a suffix with part and total.
TEST_F(Writer, TwoHundredLinesMakeTwoLinkedParts) {
    body(200);
    writer().post();
    const auto parts = posted();
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].subject, "Subscription Expiry [1/2]");
    EXPECT_EQ(parts[1].subject, "Subscription Expiry [2/2]");
    EXPECT_EQ(parts[0].text, lines(1, 137) + continued_on + tags);
    EXPECT_EQ(parts[1].text, continued_from + lines(138, 200) + tags);
    EXPECT_EQ(parts[0].number, 42);
    EXPECT_EQ(parts[1].number, 43);
    // The texts lie end to end in the file: the second starts right behind the NUL that closes the
    // first.
    EXPECT_EQ(parts[1].offset, parts[0].offset + parts[0].length);
    EXPECT_EQ(last_number(), 43);
    EXPECT_EQ(message_counter(), 1u);  // one message, however many parts
}

TEST_F(Writer, OneLineLeftOverStaysInThePart) {
    body(138);
    writer().post();
    auto parts = posted();
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].text, lines(1, 138) + tags);

    // Both files go, so that posted() then returns the second message alone. The number in
    // MCONF.DAT is not set back.
    fs::remove(mwork("M0002.HDR"));
    fs::remove(mwork("M0002.TXT"));
    body(139);
    writer().post();
    parts = posted();
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[1].text, continued_from + lines(138, 139) + tags);
}

TEST_F(Writer, ALongRecipientHeadsEveryPartWithAToLine) {
    writer().set_recipient("Bartholomew Fitzgerald Winters");  // 30 characters
    body(200);
    writer().post();
    const auto parts = posted();
    ASSERT_EQ(parts.size(), 2u);
    const std::string to = "To: Bartholomew Fitzgerald Winters\r \r";
    // The two header lines count against the part, so it ends earlier.
    EXPECT_EQ(parts[0].text, to + lines(1, 135) + continued_on + tags);
    // The To line comes before the continuation note, and it is repeated in this part because each
    // part is read as a message of its own.
    EXPECT_EQ(parts[1].text, to + continued_from + lines(136, 200) + tags);
}

// The middle part carries a note at both ends and so has room for two lines fewer than the first:
// 137 + 135 + 3 = 275.
TEST_F(Writer, ThreeParts) {
    body(275);
    writer().post();
    const auto parts = posted();
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].subject, "Subscription Expiry [1/3]");
    EXPECT_EQ(parts[1].subject, "Subscription Expiry [2/3]");
    EXPECT_EQ(parts[2].subject, "Subscription Expiry [3/3]");
    EXPECT_EQ(parts[1].text, continued_from + lines(138, 272) + continued_on + tags);
    EXPECT_EQ(parts[2].text, continued_from + lines(273, 275) + tags);
    EXPECT_EQ(parts[2].number, 44);
    EXPECT_EQ(last_number(), 44);
}

TEST_F(Writer, ASubjectTheSuffixMakesTooLongIsRepeatedInTheText) {
    writer().set_subject("Renewal Reminder Notes");  // 22 + " [1/2]" no longer fits the list
    body(200);
    writer().post();
    const auto parts = posted();
    ASSERT_EQ(parts.size(), 2u);
    // The header still holds the subject with its suffix in full; the line added to the text
    // repeats it without the suffix. That line and the blank after it take two lines, so part 1
    // ends at 135.
    EXPECT_EQ(parts[0].subject, "Renewal Reminder Notes [1/2]");
    const std::string subject = "Subject: Renewal Reminder Notes\r \r";
    EXPECT_EQ(parts[0].text, subject + lines(1, 135) + continued_on + tags);
    EXPECT_EQ(parts[1].text, subject + continued_from + lines(136, 200) + tags);
}

// An empty line is stored as one blank and a CR. A line that already ends in a CR does not get a
// second one.
TEST_F(Writer, EmptyLinesBecomeABlankAndEveryLineEndsInOneCr) {
    writer().clear_body();
    writer().add_line("");
    writer().add_line("done\r");
    EXPECT_EQ(writer().body(), (std::vector<std::string>{" \r", "done\r"}));
}

TEST_F(Writer, LimitsAndConferenceChecks) {
    // Values outside 20 to 200 are moved to the nearer bound, not refused.
    writer().set_line_limit(5);
    EXPECT_EQ(writer().line_limit(), 20);
    writer().set_line_limit(500);
    EXPECT_EQ(writer().line_limit(), 200);
    // Conferences 0 and 3 are refused with the code 2, and the conference chosen in SetUp stays
    // selected.
    EXPECT_EQ(writer().set_conference(0), 2);
    EXPECT_EQ(writer().set_conference(3), 2);
    EXPECT_EQ(writer().conference(), 2);
    // Outer blanks are dropped and each word is capitalised, whatever case was typed.
    writer().set_sender("  sam SYSOP ");
    EXPECT_EQ(writer().sender(), "Sam Sysop");
    // A subject is cut at 60 characters, without an error.
    writer().set_subject(std::string(70, 's'));
    EXPECT_EQ(writer().subject().size(), 60u);
}

// A node that holds the conference record when the posting starts, and
// posts message 50 before it lets go; and one that holds the message text
// a moment, during which the first tries to take the conference record.
test::LockHolder* g_conference_node = nullptr;
// The hook is a plain function and cannot capture, so the lock holders and its results are kept in
// globals that the test sets and clears.
test::LockHolder* g_text_node = nullptr;
int g_waits = 0;
bool g_record_taken_during_post = false;

// Called before each wait of the writer and moves the other nodes one step on. The first call
// changes nothing, so the writer finds the record still locked and has to wait again.
void nodes_at_work() {
    ++g_waits;
    if (g_waits == 2) {
        // The new number is in place before the lock is let go, so a writer that reads the number
        // under its own lock must see 50.
        g_conference_node->poke(record + 47, 50);
        g_conference_node->unlock(record, record);
    } else if (g_waits == 3) {
        // By now the writer waits for the text file and should still hold the conference record,
        // so this attempt is expected to fail. If it succeeds, the record is given back at once
        // and the test fails on the flag.
        g_record_taken_during_post = g_conference_node->lock(record, record);
        if (g_record_taken_during_post) g_conference_node->unlock(record, record);
        g_text_node->unlock(0, 0);
    }
}

TEST_F(Writer, NumbersAreTakenUnderTheConferenceLock) {
    set_share_loaded(true);
    // The text file has to exist before the first posting, or the second node would have nothing
    // to lock.
    test::write_bytes(mwork("M0002.TXT"), {});
    test::LockHolder conference_node(mwork("MCONF.DAT").string());
    test::LockHolder text_node(mwork("M0002.TXT").string());
    ASSERT_TRUE(conference_node.lock(record, record));
    ASSERT_TRUE(text_node.lock(0, 0));
    g_conference_node = &conference_node;
    g_text_node = &text_node;
    g_waits = 0;
    // Starts as true, so the check below fails if the third step, which sets it, never runs.
    g_record_taken_during_post = true;
    platform::set_before_wait_hook(nodes_at_work);
    body(200);
    writer().post();
    platform::set_before_wait_hook(nullptr);
    g_conference_node = g_text_node = nullptr;
    set_share_loaded(false);

    // Two waits for the conference record and one for the text file.
    EXPECT_EQ(g_waits, 3);
    EXPECT_FALSE(g_record_taken_during_post);
    EXPECT_TRUE(conference_node.lock(record, record));  // let go after the post
    const auto parts = posted();
    ASSERT_EQ(parts.size(), 2u);
    // One above the 50 the other node stored. A number read before the lock was obtained would
    // have given 42.
    EXPECT_EQ(parts[0].number, 51);
    EXPECT_EQ(parts[1].number, 52);
    EXPECT_EQ(last_number(), 52);
}

// The files of the message base stay open from one posting to the next:
// the opens are counted by the file each names.
std::map<std::string, int> g_opens;
// Counts and does not interfere: 0 lets the call go ahead, where fail_text_close returns an error
// number to make it fail.
int count_opens(const platform::FaultPoint& point) {
    if (point.call == platform::FileCall::open)
        ++g_opens[fs::path(std::string(point.path)).filename().string()];
    return 0;
}

// The first posting is made before the counting starts, as it may open the files; the three after
// it must do without.
TEST_F(Writer, PostingsAfterTheFirstOpenNoFileOfTheMessageBase) {
    body(10);
    (void)writer().post_message();
    g_opens.clear();
    {
        // The hook is in place inside these braces only, so reading the results back does not add
        // to the counts.
        platform::FaultScope counting(count_opens);
        for (int i = 0; i < 3; ++i) {
            body(10);
            (void)writer().post_message();
        }
    }
    // Compared as a map, so that a failure prints the names of the files that were opened.
    EXPECT_EQ(g_opens, (std::map<std::string, int>{}));
    const auto parts = posted();
    ASSERT_EQ(parts.size(), 4u);
    // The first message got 42, the three after it 43 to 45.
    EXPECT_EQ(parts[3].number, 45);
    EXPECT_EQ(parts[3].text, lines(1, 10) + tags);
    EXPECT_EQ(last_number(), 45);
}

// A program that packs the message base writes a new file and renames it
// over the old one while the run keeps the old one open: the next posting
// goes into the file the name holds now.
class WriterBesideAPacker : public Writer, public ::testing::WithParamInterface<const char*> {};

// Run once for each file listed below. After the rename the file held open no longer has a name,
// so a text, header or number written into it would be lost to the BBS.
TEST_P(WriterBesideAPacker, PostsIntoTheFileRenamedOverTheOneItHeld) {
    body(10);
    (void)writer().post_message();
    const fs::path file = mwork(GetParam());
    const fs::path packed = file.string() + ".NEW";
    fs::copy_file(file, packed);
    fs::rename(packed, file);
    // Twelve lines instead of ten, so the two messages differ and a mix-up would show.
    body(12);
    (void)writer().post_message();

    const auto parts = posted();
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].number, 42);
    EXPECT_EQ(parts[0].text, lines(1, 10) + tags);
    EXPECT_EQ(parts[1].number, 43);
    EXPECT_EQ(parts[1].offset, parts[0].offset + parts[0].length);
    EXPECT_EQ(parts[1].text, lines(1, 12) + tags);
    EXPECT_EQ(last_number(), 43);
}

INSTANTIATE_TEST_SUITE_P(Files, WriterBesideAPacker,
                         ::testing::Values("MCONF.DAT", "M0002.TXT", "M0002.HDR"),
                         [](const auto& test) {
                             // GoogleTest does not accept a dot in the name of a parameterised
                             // test, so MCONF.DAT becomes MCONFDAT.
                             std::string name = test.param;
                             name.erase(name.find('.'), 1);
                             return name;
                         });

// A close that reports an error (a network share that could not store what
// it was given) once the run is done with the files: the sysop hears which.
int g_failing_close_fd = -1;
// Fails the close of one descriptor and lets the other calls through. While the number is -1 it
// matches no open file.
int fail_text_close(const platform::FaultPoint& point) {
    return point.call == platform::FileCall::close && point.fd == g_failing_close_fd ? EIO : 0;
}

TEST_F(Writer, AFailedCloseOfATextFileAtTheEndIsAWriteError) {
    body(10);
    (void)writer().post_message();
    g_failing_close_fd = -1;
    // The writer does not tell its descriptors, so the one for the text file is looked up among
    // the links in /proc/self/fd, starting after the three standard streams. A number not in use
    // gives an empty path, which matches nothing.
    for (int fd = 3; fd < 1024 && g_failing_close_fd < 0; ++fd) {
        std::error_code ignored;
        const fs::path target = fs::read_symlink("/proc/self/fd/" + std::to_string(fd), ignored);
        if (target == fs::canonical(mwork("M0002.TXT"))) g_failing_close_fd = fd;
    }
    ASSERT_GE(g_failing_close_fd, 0) << "the text file is not held open";
    platform::FaultScope failing(fail_text_close);
    // The fatal error arrives here as an exception; reaching FAIL means that the close error was
    // swallowed.
    try {
        writer().close_files();
        FAIL() << "no fatal error";
    } catch (const testing::FatalReport& report) {
        EXPECT_STREQ(report.what(), "Unable to write: C:\\TRIBBS\\MWORK\\M0002.TXT");
    }
}

TEST_F(Writer, AMissingAttachmentIsReportedAndTheMessageGoesOutWithout) {
    writer().set_attachment("C:\\FILES\\NO\x1b[2JNE.ZIP");
    body(3);
    ::testing::internal::CaptureStdout();
    writer().post();
    // The escape character in the name is printed as a question mark, so the name cannot send a
    // control sequence to the sysop's screen.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Attachment missing (C:\\FILES\\NO?[2JNE.ZIP)\n");
    const auto header = file_bytes(mwork("M0002.HDR"));
    // Byte 183 is the attachment field. It stays empty, so readers are not offered a file that is
    // not there.
    EXPECT_EQ(text_at(header, 183), "");
}

TEST_F(Writer, AnAttachmentIsCopiedOnceAndNamedInEveryHeader) {
    test::write_bytes(bbs.root / "renew.zip", {'P', 'K', 3, 4});
    writer().set_attachment("C:\\renew.zip");
    body(200);
    ::testing::internal::CaptureStdout();
    writer().post();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(file_bytes(mwork("RENEW.ZIP")), (std::vector<std::uint8_t>{'P', 'K', 3, 4}));
    // Overwritten between the postings: if the second one copied the file again, these bytes would
    // be gone.
    test::write_bytes(mwork("RENEW.ZIP"), {'o', 'l', 'd'});
    writer().post();
    EXPECT_EQ(file_bytes(mwork("RENEW.ZIP")), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    const auto headers = file_bytes(mwork("M0002.HDR"));
    // Two postings of two parts each. The body is not filled again, as the writer still has it.
    ASSERT_EQ(headers.size(), 4 * record);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(text_at(headers, i * record + 183), "RENEW.ZIP");
}

// A host path can be longer than a DOS path: the file it names is sent,
// never reported missing under a name cut short.
TEST_F(Writer, AnAttachmentBehindALongPathIsFoundAndCopied) {
    // The two directory names alone make 101 characters with the separator between them.
    const fs::path dir = bbs.root / std::string(60, 'd') / std::string(40, 'e');
    fs::create_directories(dir);
    test::write_bytes(dir / "renew.zip", {'P', 'K', 5, 6});
    writer().set_attachment((dir / "renew.zip").string());
    body(3);
    ::testing::internal::CaptureStdout();
    writer().post();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(file_bytes(mwork("RENEW.ZIP")), (std::vector<std::uint8_t>{'P', 'K', 5, 6}));
    EXPECT_EQ(text_at(file_bytes(mwork("M0002.HDR")), 183), "RENEW.ZIP");
}

// A copy that fails (the disk under MWORK is full): the message goes out
// without the file, and the sysop is told.
TEST_F(Writer, AnAttachmentThatCannotBeCopiedIsReported) {
    // Larger than the limit set below, while the text and header of a three-line message stay well
    // under it.
    test::write_bytes(bbs.root / "big.zip", std::vector<std::uint8_t>(30000, 'z'));
    writer().set_attachment("C:\\big.zip");
    body(3);
    auto post_on_a_full_disk = [&] {
        std::signal(SIGXFSZ, SIG_IGN);
        // Standard error into a pipe, which no file size limit touches.
        int pipe_ends[2];
        if (::pipe(pipe_ends) != 0) std::_Exit(3);
        ::dup2(pipe_ends[1], STDERR_FILENO);
        const rlimit limit{20000, 20000};  // the copy's second block fails
        setrlimit(RLIMIT_FSIZE, &limit);
        writer().post();
        ::close(STDERR_FILENO);
        ::close(pipe_ends[1]);
        char buffer[256];
        const ssize_t got = ::read(pipe_ends[0], buffer, sizeof buffer);
        const std::string err(buffer, got > 0 ? static_cast<std::size_t>(got) : 0);
        const std::string said = "Unable to copy attachment: C:\\big.zip to " +
                                 mwork("BIG.ZIP").string() + ": File too large\n";
        // The part of the file that was copied must be gone as well, so that no cut-off attachment
        // stays in MWORK.
        const bool reported = err == said && text_at(file_bytes(mwork("M0002.HDR")), 183).empty() &&
                              !fs::exists(mwork("BIG.ZIP")) && posted().size() == 1;
        std::_Exit(reported ? 0 : 1);
    };
    EXPECT_EXIT(post_on_a_full_disk(), ::testing::ExitedWithCode(0), "");
}

// The text is written before its header. If the text fails, no header may be left pointing at
// bytes that are not there.
TEST_F(Writer, ATextThatCannotBeWrittenGetsNoHeader) {
    body(200);
    const fs::path headers = mwork("M0002.HDR");
    auto post_on_a_full_disk = [&] {
        std::signal(SIGXFSZ, SIG_IGN);
        // Reached within the first part, so not even one whole text gets onto the disk.
        const rlimit limit{100, 100};  // as a disk that fills after 100 bytes
        setrlimit(RLIMIT_FSIZE, &limit);
        try {
            writer().post();
        } catch (const testing::FatalReport& report) {
            const bool reported =
                std::string(report.what()) == "Unable to write: C:\\TRIBBS\\MWORK\\M0002.TXT";
            std::_Exit(reported && !fs::exists(headers) ? 0 : 1);
        }
        // A code of its own for a posting that returned without reporting the error.
        std::_Exit(2);
    };
    EXPECT_EXIT(post_on_a_full_disk(), ::testing::ExitedWithCode(0), "");
}

// A disk that fills while the second part is written: the first part and
// its header stay, and the conference counts that header's number, so the
// next node to post does not give its message the same one.
TEST_F(Writer, APartAlreadyPostedKeepsItsNumberWhenALaterPartFails) {
    writer().clear_body();
    // The dots bring a line to between 31 and 33 bytes with its CR. Without them the whole message
    // would stay under 2000 bytes and never reach the limit.
    for (int i = 1; i <= 200; ++i)
        writer().add_line("Line " + std::to_string(i) + std::string(24, '.'));
    const std::int32_t before = last_number();
    auto post_until_the_disk_fills = [&] {
        std::signal(SIGXFSZ, SIG_IGN);
        // Part 1 holds about 4300 bytes, both parts about 6200.
        const rlimit limit{5000, 5000};
        setrlimit(RLIMIT_FSIZE, &limit);
        try {
            writer().post();
        } catch (const testing::FatalReport&) {
            const auto parts = posted();
            // The header and the conference must agree on the number. Had the conference been
            // updated only after the last part, it would still hold the old one.
            const bool kept =
                parts.size() == 1 && parts[0].number == before + 1 && last_number() == before + 1;
            std::_Exit(kept ? 0 : 1);
        }
        std::_Exit(2);
    };
    EXPECT_EXIT(post_until_the_disk_fills(), ::testing::ExitedWithCode(0), "");
}

// The reminder of one subscriber.

class Reminder : public Writer {
  protected:
    // The name is in upper case and the template has an empty line, so the tests show what becomes
    // of both.
    void SetUp() override {
        Writer::SetUp();
        run->subscriber().name = "BOB BAKER";
        run->subscriber().classification.expiry_date = CalendarDate(3, 30, 2024);
        run->template_lines(TemplateKind::message) = {"Dear @FIRST@,", "",
                                                      "Your access ends on "
                                                      "@EXPIRYFULLDATE@."};
    }
};

TEST_F(Reminder, TheTemplateIsExpandedAndPostedToTheSubscriber) {
    send_reminder(*run);
    const auto parts = posted();
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].subject, "Subscription Expiry");
    // The text takes the name as the subscriber record has it, while the header has it
    // capitalised. The empty template line arrives as a blank.
    EXPECT_EQ(parts[0].text, "Dear BOB,\r \rYour access ends on March 30th, 2024.\r" + tags);
    const auto header = file_bytes(mwork("M0002.HDR"));
    EXPECT_EQ(text_at(header, 61), "Bob Baker");
}

TEST_F(Reminder, NothingIsPostedInAFakeRunWithoutATemplateOrForALaterLanguage) {
    // Kept so that the third case runs with the normal options, leaving the empty template setting
    // as the one reason not to post.
    const RunOptions configured = run->options();
    set_options(fake_options());
    send_reminder(*run);
    set_options(options_with_language(2));
    send_reminder(*run);
    set_options(configured);
    settings->store(SettingId::message, "");
    send_reminder(*run);
    // Checked once for all three cases, since a posting in one of them would have left these files
    // behind. The conference must still be at 41, the number it starts with.
    EXPECT_FALSE(fs::exists(mwork("M0002.HDR")));
    EXPECT_FALSE(fs::exists(mwork("M0002.TXT")));
    EXPECT_EQ(last_number(), 41);
}

}  // namespace
}  // namespace zelmora
