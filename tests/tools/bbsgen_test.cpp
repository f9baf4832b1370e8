// The generator's output checked against offsets and values worked out by
// hand from the file formats, never against the generator's own constants,
// so that the generator and the readers cannot share a wrong layout.

#include <gtest/gtest.h>
#include <time.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "tests/support/file_io.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/shell_command.h"
#include "tools/bbs_generator.h"
#include "tools/civil_day.h"
#include "tools/demo_bbs.h"

namespace zelmora::bbsgen {
namespace {

namespace fs = std::filesystem;
using zelmora::test::file_bytes;
using zelmora::test::le16;
using zelmora::test::le32;
using zelmora::test::ScratchDir;
using zelmora::test::text_at;

// Dates left out stay default-constructed, meaning no date: the noise test relies on this when it
// expects byte 382 of Ann's record to be 0. The remaining fields keep UserSpec's defaults until a
// test sets them through d.users.
UserSpec user(std::string name, std::int16_t level, DateSpec expiry = {}, DateSpec last = {}) {
    UserSpec u;
    u.name = std::move(name);
    u.security_level = level;
    u.expiry = std::move(expiry);
    u.last_call = std::move(last);
    return u;
}

// Checking the first of each month in both directions is enough to catch a wrong month length or
// leap rule, because either would shift the following first. The range holds 2000, a leap year,
// and 1900 and 2100, which are not.
TEST(CivilDay, AgreesWithTheHostCalendarFrom1900To2100) {
    for (int year = 1900; year <= 2100; ++year) {
        for (int month = 1; month <= 12; ++month) {
            std::tm parts{};
            parts.tm_year = year - 1900;
            parts.tm_mon = month - 1;
            parts.tm_mday = 1;
            // timegm reads the fields as UTC, so midnight is an exact multiple of 86400 even
            // before 1970 and the division rounds nothing: 1900-01-01 gives -25567.
            const long expected = static_cast<long>(timegm(&parts) / 86400);
            ASSERT_EQ(days_from_civil({year, month, 1}), expected) << year << "-" << month;
            ASSERT_EQ(civil_from_days(expected), (Ymd{year, month, 1}));
        }
    }
}

// Each case goes through add_days and then the two-digit-year text. Going back 365 days from
// 2024-03-10 lands on 03-11-23, not 03-10-23, because 29 February 2024 lies in between.
TEST(CivilDay, RelativeDatesCrossMonthsLeapDaysAndCenturies) {
    struct Case {
        Ymd from;
        long offset;
        const char* text;
    } const cases[] = {
        {{2024, 2, 20}, 10, "03-01-24"},  // 2024 has a 29th of February
        {{2023, 2, 20}, 10, "03-02-23"},   {{2000, 3, 1}, -1, "02-29-00"},  // 2000 is a leap year
        {{1900, 3, 1}, -1, "02-28-00"},                                     // 1900 is not
        {{1999, 12, 31}, 1, "01-01-00"},   {{1996, 3, 5}, 0, "03-05-96"},
        {{2024, 3, 10}, -365, "03-11-23"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bbs_date_text(add_days(c.from, c.offset)), c.text) << c.offset;
    }
    // Message headers use slashes and a 24-hour time, unlike the dashed dates of the user records.
    // The result is 14 characters long, the length the message header test expects at offset 264.
    EXPECT_EQ(header_stamp({2005, 7, 4}, 15, 7), "07/04/05 15:07");
}

// GoogleTest builds a new fixture object for each test, so each one writes its board through its
// own ScratchDir.
class Generated : public ::testing::Test {
  protected:
    ScratchDir dir;
};

TEST_F(Generated, SystemFilesCarryNamesCounterAndMainPath) {
    BbsDescription d;
    d.bbs_name = "Night Owl BBS";
    d.sysop_name = "Olive Owl";
    // The two bytes differ, so a counter stored high byte first would fail: 0x34 must come at 1431
    // and 0x12 at 1432.
    d.message_counter = 0x1234;
    d.system_flags = 0x5A5A5;  // 19 bits
    d.highest_node = 4;
    const GeneratedBbs g = write_bbs(d, dir.path());

    EXPECT_EQ(g.drives, "C=" + dir.path().string());
    EXPECT_EQ(g.main_path, "C:\\TRIBBS\\");
    const auto s2 = file_bytes(dir.path() / "TRIBBS" / "SYSDAT2.DAT");
    ASSERT_EQ(s2.size(), 256u);
    EXPECT_EQ(text_at(s2, 0), "C:\\TRIBBS\\");
    // The path takes ten characters, bytes 0 to 9, so byte 10 must be its terminator.
    EXPECT_EQ(s2[10], 0);

    const auto s1 = file_bytes(dir.path() / "TRIBBS" / "SYSDAT1.DAT");
    ASSERT_EQ(s1.size(), 4096u);
    EXPECT_EQ(text_at(s1, 81), "Night Owl BBS");
    EXPECT_EQ(text_at(s1, 122), "Olive Owl");
    EXPECT_EQ(le16(s1, 1427), 4u);
    EXPECT_EQ(s1[1431], 0x34);
    EXPECT_EQ(s1[1432], 0x12);
    // 0x5A5A5 = bytes A5 A5 05 from bit 0 upwards; nothing above bit 18.
    EXPECT_EQ(s1[1461], 0xA5);
    EXPECT_EQ(s1[1462], 0xA5);
    EXPECT_EQ(s1[1463], 0x05);
    // Without noise the tail of the file must be zero. The next test expects the same range to be
    // non-zero once noise is on.
    for (std::size_t i = 1464; i < 4096; ++i)
        ASSERT_EQ(s1[i], 0) << i;
}

// Noise stands in for bytes a real board may hold but the format gives no meaning to, so a reader
// that depends on zeros there is found out. Named fields must come through unchanged, while
// reserved flag bits are set to 1.
TEST_F(Generated, NoiseFillsUninterpretedBytesAndSetsReservedOnes) {
    BbsDescription d;
    d.noise = true;
    d.system_flags = 0;
    d.users = {user("Ann", 30)};
    d.users[0].mail_flags = 2;
    write_bbs(d, dir.path());

    const auto s1 = file_bytes(dir.path() / "TRIBBS" / "SYSDAT1.DAT");
    // With system_flags at 0, bits 16 to 18 stay clear in this third flag byte and only its upper
    // five bits are set: 11111000 is 0xF8.
    EXPECT_EQ(s1[1463], 0xF8);  // bits 19..23
    for (std::size_t i = 1464; i < 1471; ++i)
        EXPECT_EQ(s1[i], 0xFF) << i;
    for (std::size_t i = 1471; i < 4096; ++i)
        ASSERT_NE(s1[i], 0) << i;
    for (std::size_t i = 0; i < 81; ++i)
        ASSERT_NE(s1[i], 0) << i;

    const auto s2 = file_bytes(dir.path() / "TRIBBS" / "SYSDAT2.DAT");
    for (std::size_t i = 81; i < 256; ++i)
        ASSERT_NE(s2[i], 0) << i;

    const auto u = file_bytes(dir.path() / "TRIBBS" / "MWORK" / "USERS.DAT");
    EXPECT_EQ(text_at(u, 0), "Ann");
    EXPECT_EQ(u[382], 0);     // no expiry date
    // The user flags are a 16-bit word at 458 with ten bits in use, so its high byte keeps bits 8
    // and 9 clear and sets the other six: 0xFC.
    EXPECT_EQ(u[459], 0xFC);  // bits 10..15
    for (std::size_t i = 460; i < 468; ++i)
        EXPECT_EQ(u[i], 0xFF) << i;
    for (std::size_t i = 468; i < 1024; ++i)
        ASSERT_NE(u[i], 0) << i;

    const auto spm = file_bytes(dir.path() / "TRIBBS" / "MWORK" / "USERS.SPM");
    // One user and a single 13-byte record mean that the default description counts as one
    // conference.
    ASSERT_EQ(spm.size(), 13u);
    // Ann's mail_flags of 2 is bit 1. Together with the reserved bits 2 to 7 that makes 0xFE, and
    // bit 0 stays clear.
    EXPECT_EQ(spm[12], 0xFE);  // reserved bits 2..7 and the BBS's bit 1
    EXPECT_EQ(le16(spm, 8), 0u);
}

// Records are 1024 bytes in the order of d.users, so Bob's starts at 1024 and the third at 2048.
// Relative dates are resolved against d.today: +10 from 2024-02-20 is 03-01-24 and -1 is 02-19-24.
// Raw dates are written unchecked, which lets a test plant an impossible month 13.
TEST_F(Generated, UserRecordsHoldNameDatesLevelAndCount) {
    BbsDescription d;
    d.today = {2024, 2, 20};
    d.users = {user("First User", 10), user("Bob Baker", 30, DateSpec::at(10), DateSpec::at(-1)),
               user("Raw Dates", -2, DateSpec::raw("13-45-96"), DateSpec::raw("123456789"))};
    d.users[1].messages_posted = 0x01020304;
    d.users[1].flags = 0x3FF;
    write_bbs(d, dir.path());

    const auto u = file_bytes(dir.path() / "TRIBBS" / "MWORK" / "USERS.DAT");
    ASSERT_EQ(u.size(), 3u * 1024);
    EXPECT_EQ(text_at(u, 1024), "Bob Baker");
    EXPECT_EQ(text_at(u, 1024 + 382), "03-01-24");
    EXPECT_EQ(text_at(u, 1024 + 391), "02-19-24");
    EXPECT_EQ(le16(u, 1024 + 408), 30u);
    EXPECT_EQ(le32(u, 1024 + 448), 0x01020304u);
    EXPECT_EQ(u[1024 + 458], 0xFF);
    EXPECT_EQ(u[1024 + 459], 0x03);
    EXPECT_EQ(text_at(u, 2048 + 382), "13-45-96");
    // The date fields start 9 bytes apart, at 382 and 391, which leaves eight characters and a
    // terminator; the ninth digit is dropped without an exception.
    EXPECT_EQ(text_at(u, 2048 + 391), "12345678");  // cut to the field
    // The level is a signed 16-bit value, so -2 is stored in two's complement as 0xFFFE.
    EXPECT_EQ(le16(u, 2048 + 408), 0xFFFEu);
}

// The hash takes the upper-cased name as a base-256 number modulo 65521, and the result plus 1 is
// the home slot. A taken slot sends the entry to the next free one. Each 65-byte slot holds the
// name at 0 and the 1-based user number at 61.
TEST_F(Generated, IndexesAreFullHashTablesWithLinearProbing) {
    BbsDescription d;
    // "OKZO": 79*256^3 + 75*256^2 + 90*256 + 79 = 1330338383 = 20303 * 65521 + 65520,
    // and "PKKO" likewise gives 65520: both have the home slot 65521.
    d.users = {user("ABC", 30), user("OKZO", 30), user("PKKO", 30)};
    d.users[0].alias = "Abby";
    // This entry belongs to no user record. It comes after the users, so ABC already holds the
    // home slot when abc is placed.
    d.extra_user_index = {{"abc", 77}};
    const GeneratedBbs g = write_bbs(d, dir.path());

    const auto idx = file_bytes(g.mwork_dir / "USERS.IDX");
    ASSERT_EQ(idx.size(), 65521u * 65);
    // ABC hashes to (65*65536 + 66*256 + 67) mod 65521 = 17938: slot 17939.
    EXPECT_EQ(text_at(idx, 17938 * 65), "ABC");
    EXPECT_EQ(le32(idx, 17938 * 65 + 61), 1u);
    // The same name in another case collides and takes the next slot.
    EXPECT_EQ(text_at(idx, 17939 * 65), "abc");
    EXPECT_EQ(le32(idx, 17939 * 65 + 61), 77u);
    // Slot 65521 is the last; the probe wraps to slot 1.
    EXPECT_EQ(text_at(idx, 65520 * 65), "OKZO");
    EXPECT_EQ(le32(idx, 65520 * 65 + 61), 2u);
    EXPECT_EQ(text_at(idx, 0), "PKKO");
    EXPECT_EQ(le32(idx, 61), 3u);
    // A slot whose first byte is 0 is empty. Counting exactly four used slots shows that no name
    // was entered twice and that the alias stayed out of this file.
    std::size_t used = 0;
    for (std::size_t slot = 0; slot < 65521; ++slot)
        used += idx[slot * 65] != 0;
    EXPECT_EQ(used, 4u);

    const auto alias = file_bytes(g.mwork_dir / "ALIAS.IDX");
    ASSERT_EQ(alias.size(), 65521u * 65);
    // "ABB" leaves (16706*256 + 66) mod 65521 = 17937; then (17937*256 + 89) mod 65521
    // = 5491 for "ABBY": slot 5492.
    EXPECT_EQ(text_at(alias, 5491 * 65), "Abby");
    EXPECT_EQ(le32(alias, 5491 * 65 + 61), 1u);
}

// Records are grouped by user, then by conference, 13 bytes each: two users and three conferences
// give 6 records, or 78 bytes. The counter sits at offset 8 and the flags at 12.
TEST_F(Generated, MailRecordsAreOnePerUserAndConference) {
    BbsDescription d;
    d.users = {user("One", 10), user("Two", 10)};
    d.users[1].mail_counter = 0x0102;
    d.users[1].mail_flags = 3;
    d.conferences = {ConferenceSpec::named("A"), ConferenceSpec::named("B"),
                     ConferenceSpec::named("C")};
    const GeneratedBbs g = write_bbs(d, dir.path());
    const auto spm = file_bytes(g.mwork_dir / "USERS.SPM");
    ASSERT_EQ(spm.size(), 6u * 13);
    // User 2, conference 3 is record (2 - 1) * 3 + 3 = 6, at byte 65.
    EXPECT_EQ(le16(spm, 65 + 8), 0x0102u);
    EXPECT_EQ(spm[65 + 12], 3);
    // Record 1 belongs to the first user, whose counter was never set, so user 2's value must not
    // show up here.
    EXPECT_EQ(le16(spm, 8), 0u);
    EXPECT_EQ(file_bytes(g.mwork_dir / "USERS.SPF").size(), 2u);
}

// Message numbers count back from last_message: with 41 and two messages, they are 40 and 41. Text
// bodies lie end to end in the TXT file, and each header holds the offset and length of its own.
TEST_F(Generated, ConferencesAndTheirMessageFiles) {
    BbsDescription d;
    d.today = {2024, 3, 10};
    d.users = {user("Sam Sysop", 100)};
    d.conferences = {ConferenceSpec::named("Main"), ConferenceSpec::named("Second")};
    d.conferences[0].flags = 0x81;
    d.conferences[0].last_message = 41;
    d.conferences[0].messages = {{"Sam Sysop", "All", "Hello", {"a", "bb", "ccc"}, "news.zip"},
                                 {"Guest", "Sam Sysop", "Re: Hello", {"x"}, {}}};
    d.file_areas = 3;
    const GeneratedBbs g = write_bbs(d, dir.path());

    const auto mconf = file_bytes(g.mwork_dir / "MCONF.DAT");
    ASSERT_EQ(mconf.size(), 2u * 1024);
    EXPECT_EQ(text_at(mconf, 0), "Main");
    EXPECT_EQ(le32(mconf, 47), 41u);
    EXPECT_EQ(mconf[53], 0x81);
    EXPECT_EQ(text_at(mconf, 1024), "Second");
    EXPECT_EQ(le32(mconf, 1024 + 47), 0u);
    // A conference without messages gets no header file at all, rather than an empty one.
    EXPECT_FALSE(fs::exists(g.mwork_dir / "M0002.HDR"));

    const auto txt = file_bytes(g.mwork_dir / "M0001.TXT");
    // Every line ends in a lone CR and every message in a 0 byte, which counts towards its length.
    // The first takes 2 + 3 + 4 + 1 = 10 bytes, so the second starts at 10 and takes 2 + 1 = 3.
    const std::vector<std::uint8_t> expected_text{'a', '\r', 'b', 'b', '\r', 'c', 'c',
                                                  'c', '\r', 0,   'x', '\r', 0};
    EXPECT_EQ(txt, expected_text);
    const auto hdr = file_bytes(g.mwork_dir / "M0001.HDR");
    ASSERT_EQ(hdr.size(), 2u * 1024);
    EXPECT_EQ(text_at(hdr, 0), "Sam Sysop");
    EXPECT_EQ(text_at(hdr, 61), "All");
    EXPECT_EQ(text_at(hdr, 122), "Hello");
    EXPECT_EQ(text_at(hdr, 183), "NEWS.ZIP");
    // Only the date is compared, since the description sets no time of day; the length check then
    // leaves room for five characters, as in 15:07.
    EXPECT_EQ(text_at(hdr, 264).substr(0, 9), "03/10/24 ");
    EXPECT_EQ(text_at(hdr, 264).size(), 14u);
    EXPECT_EQ(le32(hdr, 295), 0u);
    EXPECT_EQ(le32(hdr, 299), 10u);
    EXPECT_EQ(le32(hdr, 303), 40u);  // the last of two messages is 41
    EXPECT_EQ(le32(hdr, 307), 0u);
    // "ALL": (16716*256 + 76) mod 65521 = 4279372 - 65 * 65521 = 20507.
    EXPECT_EQ(le32(hdr, 315), 20507u);
    EXPECT_NE(le32(hdr, 311), 0u);  // the sender is a user
    // The conference flags are 0x81, but only bit 0 is carried into the message header; bit 7
    // stays behind.
    EXPECT_EQ(hdr[319], 0x01);      // the conference's bit 0
    EXPECT_EQ(le32(hdr, 1024 + 295), 10u);
    EXPECT_EQ(le32(hdr, 1024 + 299), 3u);
    EXPECT_EQ(le32(hdr, 1024 + 303), 41u);
    EXPECT_EQ(le32(hdr, 1024 + 311), 0u);  // a guest is no user

    EXPECT_EQ(file_bytes(g.mwork_dir / "FAREA.DAT").size(), 3u * 4096);
}

// Lines end in CR LF here, unlike message bodies. The global settings come first without a
// heading, then a blank line and the [Zelmora] section. The empty last string in REMIND.MSG still
// produces a line of its own.
TEST_F(Generated, TextFilesAreDosTextAndTheDisplayDirectoryIsEmpty) {
    BbsDescription d;
    d.languages = {"English", "Deutsch"};
    d.ini = IniSpec{};
    d.ini->global = {{"Sysop", "Sam"}, {"Pay Level", "30+"}};
    d.ini->product = {{"Days Warning", "15"}};
    d.text_files = {{"ZELMORA\\REMIND.MSG", {"Dear @FIRST@,", ""}}};
    const GeneratedBbs g = write_bbs(d, dir.path());

    const std::string languages = "English\r\nDeutsch\r\n";
    EXPECT_EQ(file_bytes(dir.path() / "TRIBBS" / "NWORK" / "LANGUAGE.MNU"),
              std::vector<std::uint8_t>(languages.begin(), languages.end()));
    EXPECT_TRUE(fs::is_directory(g.display_dir));
    EXPECT_TRUE(fs::is_empty(g.display_dir));
    const std::string ini =
        "Sysop = Sam\r\nPay Level = 30+\r\n\r\n[Zelmora]\r\nDays Warning = 15\r\n";
    EXPECT_EQ(g.ini_file, dir.path() / "ZELMORA" / "ZELMORA.INI");
    EXPECT_EQ(g.ini_path, "C:\\ZELMORA\\ZELMORA.INI");
    EXPECT_EQ(file_bytes(g.ini_file), std::vector<std::uint8_t>(ini.begin(), ini.end()));
    const std::string msg = "Dear @FIRST@,\r\n\r\n";
    EXPECT_EQ(file_bytes(dir.path() / "ZELMORA" / "REMIND.MSG"),
              std::vector<std::uint8_t>(msg.begin(), msg.end()));
}

// Splitting the main and node directories shows which file goes where: SYSDAT2 into the node's,
// SYSDAT1 into the main one. Lower-case names affect only the files on disk; the DOS paths,
// including the one stored in sysdat2.dat, stay upper case.
TEST_F(Generated, PlacesAndCaseOfNamesFollowTheDescription) {
    BbsDescription d;
    d.main_dir = "bbs\\main";
    d.node_dir = "bbs\\node2";
    d.drive = 'D';
    d.lower_case_names = true;
    d.ini = IniSpec{};
    d.ini->product_section = false;
    d.ini->global_header = true;
    const GeneratedBbs g = write_bbs(d, dir.path());
    EXPECT_EQ(g.main_path, "D:\\BBS\\MAIN\\");
    EXPECT_EQ(g.node_path, "D:\\BBS\\NODE2\\");
    EXPECT_EQ(g.drives, "D=" + dir.path().string());
    EXPECT_EQ(text_at(file_bytes(dir.path() / "bbs" / "node2" / "sysdat2.dat"), 0),
              "D:\\BBS\\MAIN\\");
    EXPECT_TRUE(fs::exists(dir.path() / "bbs" / "main" / "sysdat1.dat"));
    EXPECT_TRUE(fs::exists(dir.path() / "bbs" / "main" / "mwork" / "users.idx"));
    EXPECT_TRUE(fs::exists(dir.path() / "bbs" / "main" / "nwork" / "language.mnu"));
    // With no settings and the product section off, the heading is the whole file, with no blank
    // line after it.
    const std::string ini = "[GLOBAL]\r\n";
    EXPECT_EQ(file_bytes(dir.path() / "zelmora" / "zelmora.ini"),
              std::vector<std::uint8_t>(ini.begin(), ini.end()));
}

// An override is stored without the trailing backslash that generated paths get, so a test can
// describe a node pointing at another place.
TEST_F(Generated, NodeMainTextIsWrittenAsGiven) {
    BbsDescription d;
    d.node_main_text = "C:\\ELSEWHERE";
    d.node_dir = "NODE1";
    write_bbs(d, dir.path());
    EXPECT_EQ(text_at(file_bytes(dir.path() / "NODE1" / "SYSDAT2.DAT"), 0), "C:\\ELSEWHERE");
}

// An overlong name raises an exception instead of being cut as raw dates are. The board name has
// 41 bytes, from 81 up to 122, so 40 characters and a terminator fit and 41 do not.
TEST_F(Generated, RefusesWhatTheFieldsCannotHold) {
    BbsDescription d;
    d.users = {user(std::string(61, 'x'), 10)};
    EXPECT_THROW(write_bbs(d, dir.path()), std::invalid_argument);
    // The bad user has to go first, or it could cause the second exception by itself.
    d.users = {};
    d.bbs_name = std::string(41, 'b');
    EXPECT_THROW(write_bbs(d, dir.path()), std::invalid_argument);
}

// Each flag turns true once any user fits its category, so the order of the users does not matter
// here. The count of 36 also fixes the size of USERS.DAT in the MakeBbs test below.
TEST(DemoBoard, CoversEveryCategoryAroundTheChosenDay) {
    const BbsDescription d = demo_description({2024, 3, 10});
    EXPECT_EQ(d.users.size(), 36u);
    EXPECT_EQ(d.conferences.size(), 3u);
    bool exempt = false, invalid = false, expired_today = false, first_warning = false;
    for (const auto& u : d.users) {
        exempt |= u.expiry.kind == DateSpec::Kind::none && u.security_level >= 30;
        invalid |= u.expiry.kind == DateSpec::Kind::raw;
        // An offset of -1 is an expiry date one day before the chosen day.
        expired_today |= u.expiry.kind == DateSpec::Kind::relative && u.expiry.offset == -1;
        first_warning |= u.expiry.kind == DateSpec::Kind::relative && u.expiry.offset == 15;
    }
    EXPECT_TRUE(exempt && invalid && expired_today && first_warning);
}

// The front end, run as a sysop would run it.
struct Command {
    int status;
    std::string output;
};

// The arguments reach the shell as written, so one string can carry several words. 2>&1 joins
// error messages to the normal output, which lets the tests search both in one string.
Command run(const std::string& arguments) {
    const std::string command =
        std::string(ZEL_BINARY_DIR) + "/tools/zelmora-makebbs " + arguments + " 2>&1";
    test::ShellResult result = test::run_shell(command);
    return {result.status, std::move(result.text)};
}

// The fixed day makes the dates predictable: the third user's expiry, 15 days after 2024-03-10,
// has to read 03-25-24.
TEST(MakeBbs, WritesTheDemoAndTellsHowToUseIt) {
    ScratchDir dir;
    const fs::path target = dir.path() / "demo";
    const Command first = run("--today 2024-03-10 " + target.string());
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_NE(first.output.find("ZELMORA_DRIVES=C=" + target.string() + "\n"), std::string::npos)
        << first.output;
    EXPECT_NE(first.output.find("C:\\TRIBBS\\"), std::string::npos);
    EXPECT_NE(first.output.find("C:\\ZELMORA\\ZELMORA.INI"), std::string::npos);
    const auto users = file_bytes(target / "TRIBBS" / "MWORK" / "USERS.DAT");
    ASSERT_EQ(users.size(), 36u * 1024);
    // The third demo user's window opens on the chosen day: 15 days later.
    EXPECT_EQ(text_at(users, 2 * 1024 + 382), "03-25-24");
    EXPECT_TRUE(fs::exists(target / "ZELMORA" / "ZELMORA.INI"));

    // Writing the demo again over itself is fine.
    EXPECT_EQ(run(target.string()).status, 0);
}

// Exit status 1 means the target was refused, 2 a wrong command line. The planted file has a board
// file's name but lies outside TRIBBS, and it must keep its three bytes.
TEST(MakeBbs, NeverWritesIntoADirectoryThatHoldsSomethingElse) {
    ScratchDir dir;
    zelmora::test::write_bytes(dir.path() / "SYSDAT1.DAT", {1, 2, 3});
    const Command refused = run(dir.path().string());
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.output.find("nothing was written"), std::string::npos) << refused.output;
    EXPECT_EQ(file_bytes(dir.path() / "SYSDAT1.DAT"), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_FALSE(fs::exists(dir.path() / "TRIBBS"));

    // 2023-02-29 has the right form but does not exist, so the date must be checked against the
    // calendar. Asking for help counts as success.
    struct Case {
        const char* arguments;
        int status;
    } const cases[] = {{"", 2},     {"--today", 2}, {"--today 2023-02-29 x", 2},
                       {"-x y", 2}, {"a b", 2},     {"--help", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(run(c.arguments).status, c.status) << c.arguments;
}

}  // namespace
}  // namespace zelmora::bbsgen
