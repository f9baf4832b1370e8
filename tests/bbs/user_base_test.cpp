/*
 * Checks that users are found by name through hashed index files and that posted mail is credited
 * in exactly the intended bytes. A test describes a board, has the fixture write it to disk, opens
 * it, calls the lookup or credit functions and compares the results or the raw file bytes. Where
 * an index has to be altered first, generating and opening are separate steps with the edit
 * between them. A lookup leads from a name to an index slot and on to the user number stored
 * there, which a credit then uses to locate its records.
 */
#include "bbs/user_base.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bbs/bbs_paths.h"
#include "bbs/data_files.h"
#include "tests/bbs/bbs_fixture.h"

namespace zelmora {
namespace {

// A probe's slot, 0 when the name was not found.
std::int32_t slot_or_0(const std::optional<IndexSlot>& found) {
    // Slots are numbered from 1, so 0 is free to mean no slot.
    return found ? found->slot : 0;
}

namespace fs = std::filesystem;
using bbs_test::BbsFixture;
using bbs_test::user;
using bbsgen::DateSpec;
using test::file_bytes;

class UserBase : public BbsFixture {};

TEST_F(UserBase, ReadsEveryRecordInTurn) {
    bbsgen::BbsDescription d;
    // DateSpec offsets count from this day. 2024 is a leap year, so ten days after February 20 is
    // March 1.
    d.today = {2024, 2, 20};
    d.noise = true;
    d.users = {user("Ann Archer", 30), user("Bob Baker", -5), user("Cy Cole", 100)};
    d.users[0].expiry = DateSpec::at(10);
    d.users[0].last_call = DateSpec::at(-1);
    // Too large for 16 bits: a reader that took only the low half would give 70000 - 65536 = 4464.
    d.users[0].messages_posted = 70000;
    // No such month or day exists; the text must come back as stored, neither checked nor
    // corrected.
    d.users[1].expiry = DateSpec::raw("13-45-96");
    start(d);

    ASSERT_EQ(user_count(board), 3);
    const UserRecord& first = read_user(board, 1);
    EXPECT_EQ(first.name(), "Ann Archer");
    EXPECT_EQ(first.expiry_text(), "03-01-24");
    EXPECT_EQ(first.last_call_text(), "02-19-24");
    EXPECT_EQ(first.security_level(), 30);
    EXPECT_EQ(first.messages_posted(), 70000);
    EXPECT_EQ(read_user(board, 2).expiry_text(), "13-45-96");
    EXPECT_EQ(read_user(board, 2).security_level(), -5);
    const UserRecord& third = read_user(board, 3);
    EXPECT_EQ(third.name(), "Cy Cole");
    EXPECT_EQ(third.expiry_text(), "");  // no expiry date
    // The record is the file's bytes, every one of them.
    const auto bytes = file_bytes(mwork("USERS.DAT"));
    // Records are 1024 bytes and numbered from 1, so user 3 starts at (3 - 1) * 1024 = 2048.
    EXPECT_TRUE(std::equal(third.bytes.begin(), third.bytes.end(), bytes.begin() + 2048));
}

// The home slots agree with the upper-case name read as a big-endian number, modulo 65521, plus
// one: ABC is 0x414243 = 4276803, which leaves 17938 and so slot 17939. A taken slot sends the
// probe to the next, and from the last one it goes on at slot 1.
TEST_F(UserBase, IndexProbesFromTheHomeSlotAndWraps) {
    bbsgen::BbsDescription d;
    // "OKZO" and "PKKO" both have home slot 65521; the second lands in slot 1.
    d.users = {user("ABC"), user("OKZO"), user("PKKO")};
    d.extra_user_index = {{"Abc", 9}};  // collides with ABC: slot 17940
    start(d);
    SharedFile& index = board.files.user_index;

    struct Case {
        const char* name;
        std::int32_t slot;
    } const cases[] = {
        {"ABC", 17939}, {"abc", 17939}, {"OKZO", 65521}, {"pkko", 1},
        {"ABCD", 0},    {"", 0},        {"AB", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(slot_or_0(find_index_slot(index, c.name)), c.slot) << c.name;
    // The number comes from the entry, not from its place: slot 1 holds user 3. A missing user
    // shows as -1 here, because 0 can be a stored number.
    EXPECT_EQ(find_user_number(board, "PKKO").value_or(-1), 3);
    EXPECT_EQ(find_user_number(board, "okzo").value_or(-1), 2);
    EXPECT_EQ(find_user_number(board, "Nobody").value_or(-1), -1);
}

// Slot n starts at byte (n - 1) * 65, so slot 17939 would start exactly at the shortened file's
// end. A slot that cannot be read counts as free, which ends the probe.
TEST_F(UserBase, ASlotBeyondTheEndOfAShortIndexIsFree) {
    bbsgen::BbsDescription d;
    d.users = {user("ABC"), user("OKZO"), user("PKKO")};
    generate(d);
    // Keep slots 1..17938: ABC's home slot 17939 and OKZO's 65521 are gone.
    fs::resize_file(mwork("USERS.IDX"), 17938 * 65);
    open_bbs_files(board);
    SharedFile& index = board.files.user_index;
    EXPECT_EQ(slot_or_0(find_index_slot(index, "ABC")), 0);
    // PKKO's entry survives in slot 1, but the probe stops at 65521 before it can wrap.
    EXPECT_EQ(slot_or_0(find_index_slot(index, "PKKO")), 0);    // its probe starts past the end
    EXPECT_EQ(fs::file_size(mwork("USERS.IDX")), 17938u * 65);  // nothing was written

    fs::resize_file(mwork("USERS.IDX"), 0);
    open_bbs_files(board);
    EXPECT_EQ(slot_or_0(find_index_slot(board.files.user_index, "ABC")), 0);
}

TEST_F(UserBase, AFullIndexEndsTheProbeAfterEverySlot) {
    generate({});
    // Every slot gets the name Z followed by zero bytes, so none is free. Only a limit on the
    // number of probes can end the search for another name.
    std::vector<std::uint8_t> full(65521 * 65, 0);
    for (std::size_t slot = 0; slot < 65521; ++slot)
        full[slot * 65] = 'Z';
    test::write_bytes(mwork("USERS.IDX"), full);
    open_bbs_files(board);
    EXPECT_EQ(slot_or_0(find_index_slot(board.files.user_index, "Nobody")), 0);
    // All slots would match, so this shows that the probe begins at the home slot, which is the
    // hash plus one.
    EXPECT_EQ(slot_or_0(find_index_slot(board.files.user_index, "z")),
              91);  // "Z" hashes to 90
}

TEST_F(UserBase, AliasesAndStoredNumbers) {
    bbsgen::BbsDescription d;
    d.users = {user("Sam Sysop", 100, "Sysop"), user("Bob Baker", 30, "Bobby")};
    d.users[1].indexed = false;  // only his alias is filed
    d.extra_user_index = {{"High Bits", 0x00050002}};
    start(d);
    EXPECT_EQ(find_user_number(board, "Sam Sysop").value_or(-1), 1);
    EXPECT_EQ(find_user_number(board, "sysop").value_or(-1), 1);
    EXPECT_EQ(find_user_number(board, "Bobby").value_or(-1), 2);
    // Bob has a record, yet a name in neither index is not searched for among the records.
    EXPECT_EQ(find_user_number(board, "Bob Baker").value_or(-1), -1);
    EXPECT_EQ(find_user_number(board, "High Bits").value_or(-1),
              2);  // the low 16 bits of 0x00050002
}

TEST_F(UserBase, UserSlotLooksUpTheNormalisedName) {
    bbsgen::BbsDescription d;
    d.users = {user("Sam Sysop", 100, "Big Boss"), user("Bob Baker")};
    start(d);
    // Later spellings are compared with this slot, so the test does not depend on where the hash
    // puts the name.
    const std::int32_t slot = find_user_slot(board, "Bob Baker").value_or(-1);
    ASSERT_GT(slot, 0);
    EXPECT_EQ(find_user_slot(board, "  bOB BAKER  ").value_or(-1), slot);
    EXPECT_EQ(find_user_slot(board, "Bob  Baker").value_or(-1), -1);  // inner blanks stay
    EXPECT_GT(find_user_slot(board, "big boss").value_or(-1), 0);     // through ALIAS.IDX
    EXPECT_EQ(find_user_slot(board, "Nobody").value_or(-1), -1);
    // Longer than 61 characters: cut first, so the 62nd character does not count.
    EXPECT_EQ(find_user_slot(board, std::string(61, 'x') + "y").value_or(-1), -1);
}

TEST_F(UserBase, AliasIndexOfAnotherSizeIsNotConsulted) {
    bbsgen::BbsDescription d;
    d.users = {user("Sam Sysop", 100, "Big Boss")};
    generate(d);
    // One slot short of the full 65521, so the size alone makes find_user_slot pass over the file.
    fs::resize_file(mwork("ALIAS.IDX"), 65520 * 65);  // still holds Big Boss's slot
    open_bbs_files(board);
    EXPECT_EQ(find_user_slot(board, "Big Boss").value_or(-1), -1);
    EXPECT_GT(find_user_slot(board, "Sam Sysop").value_or(-1), 0);
    // find_user_number always reads both indexes.
    EXPECT_EQ(find_user_number(board, "Big Boss").value_or(-1), 1);
}

// The whole files before and after one credit: exactly the counters and the
// reserved bits and bytes of the two records differ.
TEST_F(UserBase, CreditChangesOnlyTheCountersAndReservedBytes) {
    bbsgen::BbsDescription d;
    // Without noise the reserved bits and bytes might be zero already, and their clearing would go
    // unseen.
    d.noise = true;
    d.users = {user("Sam Sysop", 100), user("Bob Baker", 30, "Bobby"), user("Cy Cole")};
    d.users[0].messages_posted = 0x000100FF;
    d.users[0].flags = 0x3FF;
    d.users[1].mail_counter = 0x01FF;
    d.users[1].mail_flags = 3;
    d.conferences = {bbsgen::ConferenceSpec::named("A"), bbsgen::ConferenceSpec::named("B")};
    start(d);
    const auto users_before = file_bytes(mwork("USERS.DAT"));
    const auto mail_before = file_bytes(mwork("USERS.SPM"));

    // The sender's counter is in USERS.DAT, the recipient's in USERS.SPM, which has a record for
    // each pair of user and conference. The recipient is given by alias, so the credit must
    // resolve that too.
    credit_posted_mail(board, "Sam Sysop", "Bobby", 2);

    auto users_expected = users_before;
    users_expected[448] = 0x00;  // 0x000100FF + 1 = 0x00010100
    users_expected[449] = 0x01;
    users_expected[459] &= 0x03;  // flag bits 10..15 cleared, 8..9 kept
    // Stops at 1024, where the next user's record begins; that one must stay as it was.
    for (std::size_t i = 460; i < 1024; ++i)
        users_expected[i] = 0;
    EXPECT_EQ(file_bytes(mwork("USERS.DAT")), users_expected);

    // Bob is user 2; conference 2 of 2 is record (2 - 1) * 2 + 2 = 4, at byte 39.
    auto mail_expected = mail_before;
    // Mail records are 13 bytes, so the fourth starts at 3 * 13 = 39. The counter is at offset 8,
    // low byte first, and the flags are at 12.
    mail_expected[39 + 8] = 0x00;  // 0x01FF + 1
    mail_expected[39 + 9] = 0x02;
    mail_expected[39 + 12] = 0x03;  // bits 2..7 cleared
    EXPECT_EQ(file_bytes(mwork("USERS.SPM")), mail_expected);
}

TEST_F(UserBase, CountersWrapAtTheirWidth) {
    bbsgen::BbsDescription d;
    d.users = {user("Sam Sysop", 100)};
    // Both counters start at the largest signed value of their width. One more must set the top
    // bit, not stop at the limit. Sam is sender and recipient, so one call covers both.
    d.users[0].messages_posted = 0x7FFFFFFF;
    d.users[0].mail_counter = 32767;
    start(d);
    credit_posted_mail(board, "Sam Sysop", "Sam Sysop", 1);
    const auto users = file_bytes(mwork("USERS.DAT"));
    EXPECT_EQ(test::le32(users, 448), 0x80000000u);
    EXPECT_EQ(test::le16(file_bytes(mwork("USERS.SPM")), 8), 0x8000u);
}

TEST_F(UserBase, NamesWithoutARecordBehindThemAreNotCredited) {
    bbsgen::BbsDescription d;
    d.users = {user("Sam Sysop", 100), user("Bob Baker")};
    // Both names are found in the index, so the stored number itself must be checked: 7 exceeds
    // the two users, and the low 16 bits of 0x00010000 are 0.
    d.extra_user_index = {{"Gone Away", 7}, {"Zero", 0x00010000}};
    d.conferences = {bbsgen::ConferenceSpec::named("A"), bbsgen::ConferenceSpec::named("B")};
    start(d);
    const auto users_before = file_bytes(mwork("USERS.DAT"));
    const auto mail_before = file_bytes(mwork("USERS.SPM"));

    // Unchecked, conference 0 would give Bob record (2 - 1) * 2 + 0 = 2, which is Sam's for
    // conference 2, and conference 3 would give record 5, past the last one.
    struct Case {
        const char* sender;
        const char* recipient;
        std::int16_t conference;
    } const cases[] = {
        {"Not A User", "Not A User", 1},  // in no index
        {"Gone Away", "Gone Away", 1},    // a stale entry past the end of the files
        {"Zero", "Zero", 1},              // user number 0
        {"Nobody", "Bob Baker", 0},       // no such conference
        {"Nobody", "Bob Baker", 3},
    };
    for (const auto& c : cases) {
        credit_posted_mail(board, c.sender, c.recipient, c.conference);
        EXPECT_EQ(file_bytes(mwork("USERS.DAT")), users_before) << c.sender;
        EXPECT_EQ(file_bytes(mwork("USERS.SPM")), mail_before) << c.recipient << c.conference;
    }
}

TEST_F(UserBase, ReadingAUserIsUndisturbedByACredit) {
    bbsgen::BbsDescription d;
    d.users = {user("Sam Sysop", 100), user("Bob Baker")};
    start(d);
    // Held across the credit, which updates Sam's record: if both used one buffer, Bob's name
    // would be overwritten.
    const UserRecord& bob = read_user(board, 2);
    credit_posted_mail(board, "Sam Sysop", "Bob Baker", 1);
    EXPECT_EQ(bob.name(), "Bob Baker");
    EXPECT_EQ(test::le32(file_bytes(mwork("USERS.DAT")), 448), 1u);
}

}  // namespace
}  // namespace zelmora
