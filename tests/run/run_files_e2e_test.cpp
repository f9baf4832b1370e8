// What a real run writes into the BBS, byte for byte: the reminder in the
// message base with its bookkeeping, the logon and expired bulletins, the
// attachment. The real program over a generated board, headless, on a
// faked day.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bbs/name_hash.h"
#include "tests/run/run_board.h"

namespace zelmora {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using Bytes = std::vector<std::uint8_t>;
using run_test::describe_every_kind;
using run_test::dos_lines;
using run_test::RunBoard;

Bytes bytes_of(const fs::path& path) {
    const std::string text = test::read_file(path.string());
    return Bytes(text.begin(), text.end());
}

Bytes text_bytes(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

void put_text(Bytes& b, std::size_t at, std::string_view text) {
    std::copy(text.begin(), text.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
}

void put_le(Bytes& b, std::size_t at, std::int64_t value, int width) {
    for (int i = 0; i < width; ++i)
        b.at(at + static_cast<std::size_t>(i)) = static_cast<std::uint8_t>(value >> (8 * i));
}

// The templates the sysop wrote, and the attachment, on drive C:.
void write_templates(RunBoard& board) {
    board.description.text_files = {
        {"ZELMORA\\LOGON.ANS", {"@X0EHello @USER@, @DAYSLEFT@ days left."}},
        {"ZELMORA\\LOGON.BBS", {"Hi @FIRST@, renew by @EXPIRYDATE@."}},
        {"ZELMORA\\LOGON.RIP", {"!|RIP @LAST@"}},
        {"ZELMORA\\EXPIRED.ANS", {"@USER@ ran out on @EXPIRYFULLDATE@."}},
        {"ZELMORA\\EXPIRED.BBS", {"Expired: @USER:14@|"}},
        {"ZELMORA\\EXPIRED.RIP", {"!|RIP expired"}},
    };
}

const std::vector<std::pair<std::string, std::string>> template_keys = {
    {"Message", "C:\\ZELMORA\\REMIND.TXT"},   {"Attachment", "C:\\FILES\\NEWS.ZIP"},
    {"Logon Ansi", "C:\\ZELMORA\\LOGON.ANS"}, {"Logon Bbs", "C:\\ZELMORA\\LOGON.BBS"},
    {"Logon Rip", "C:\\ZELMORA\\LOGON.RIP"},  {"Expired Ansi", "C:\\ZELMORA\\EXPIRED.ANS"},
    {"Expired Bbs", "C:\\ZELMORA\\EXPIRED.BBS"}, {"Expired Rip", "C:\\ZELMORA\\EXPIRED.RIP"},
};

// The e-mail template; its last line has no line break and is not used.
const std::string remind_txt =
    "Dear @FIRST@,\r\n"
    "\r\n"
    "Your subscription to @BOARDNAME@ ends on @EXPIRYFULLDATE@ (@DAYSLEFT@ days).\r\n"
    "Regards, @SYSOPNAME@\r\n"
    "P.S. this line has no line break";

void write_file(const fs::path& path, std::string_view text) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

class RunFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        describe_every_kind(board_, template_keys);
        write_templates(board_);
        board_.description.message_counter = 5;
        board_.description.users[0].messages_posted = 3;  // the sysop sends
        board_.description.users[6].mail_counter = 2;     // Fred receives
        board_.description.conferences[0].last_message = 41;
        board_.write();
        write_file(board_.host("ZELMORA\\REMIND.TXT"), remind_txt);
        write_file(board_.host("FILES\\NEWS.ZIP"), "PK-news-1");
        before_users_ = bytes_of(mwork() / "USERS.DAT");
        before_spm_ = bytes_of(mwork() / "USERS.SPM");
        before_sysdat1_ = bytes_of(board_.board().main_dir / "SYSDAT1.DAT");
        before_mconf_ = bytes_of(mwork() / "MCONF.DAT");
    }

    fs::path mwork() const { return board_.board().mwork_dir; }
    fs::path display(std::string_view name) const { return board_.board().display_dir / name; }

    RunBoard board_;
    Bytes before_users_, before_spm_, before_sysdat1_, before_mconf_;
};

// One message part: the lines, each ended by CR alone, the taglines, a NUL.
const std::string fred_text =
    "Dear Fred,\r"
    " \r"
    "Your subscription to Zelmora Test Board ends on March 30th, 2026 (15 days).\r"
    "Regards, Sam Sysop\r"
    "--- Zelmora v10.0.1.2\r"
    " * Renew today to keep your access.\r"
    "\0"s;

Bytes fred_header(std::int32_t offset, std::int32_t number) {
    Bytes h(1024, 0);
    put_text(h, 0, "Sam Sysop");
    put_text(h, 61, "Fred Warned");
    put_text(h, 122, "Subscription Expiry");
    put_text(h, 183, "NEWS.ZIP");
    put_text(h, 264, "03/15/26 10:00");
    put_le(h, 295, offset, 4);
    put_le(h, 299, 167, 4);  // the text above, NUL included
    put_le(h, 303, number, 4);
    put_le(h, 311, name_hash("Sam Sysop"), 4);
    put_le(h, 315, name_hash("Fred Warned"), 4);
    h[319] = 0x04;  // private
    return h;
}

const std::string trailer =
    " @X0E*@X0F Zelmora v10.0.1.2: Automated subscription renewal reminder\r\n"
    " @X0E*@X0F Renew today to keep your access.\r\n"
    "@MORE@\r\n";

TEST_F(RunFiles, ARealRunPostsTheReminderAndWritesTheBulletinsAgainOnTheSecondRun) {
    ASSERT_EQ(fred_text.size(), 167u);
    const auto first = board_.run({board_.board().ini_path});
    EXPECT_EQ(first.exit_code, 0);
    EXPECT_EQ(first.err, "");
    EXPECT_EQ(first.out, "");

    // Only Fred, on the first day of his window, gets an e-mail.
    EXPECT_EQ(bytes_of(mwork() / "M0001.TXT"), text_bytes(fred_text));
    EXPECT_EQ(bytes_of(mwork() / "M0001.HDR"), fred_header(0, 42));
    Bytes mconf = before_mconf_;
    put_le(mconf, 47, 42, 4);
    EXPECT_EQ(bytes_of(mwork() / "MCONF.DAT"), mconf);
    Bytes sysdat1 = before_sysdat1_;
    put_le(sysdat1, 1431, 6, 2);
    EXPECT_EQ(bytes_of(board_.board().main_dir / "SYSDAT1.DAT"), sysdat1);
    Bytes users = before_users_;
    put_le(users, 448, 4, 4);  // record 1, the sysop's posted messages
    EXPECT_EQ(bytes_of(mwork() / "USERS.DAT"), users);
    Bytes spm = before_spm_;
    put_le(spm, 6 * 13 + 8, 3, 2);  // record 7 (Fred, conference 1 of 1)
    EXPECT_EQ(bytes_of(mwork() / "USERS.SPM"), spm);
    EXPECT_EQ(test::read_file((mwork() / "NEWS.ZIP").string()), "PK-news-1");

    // Fred and Ivy are warned: logon bulletins; Eve's ran out yesterday.
    const std::string fred_ans = "@X0EHello Fred Warned, 15 days left.\r\n" + trailer;
    const std::string fred_bbs = "Hi Fred, renew by 3/30/2026.\r\n" + trailer;
    const std::string fred_rip = "!|RIP Warned\r\n" + trailer;
    EXPECT_EQ(test::read_file(display("7.ANS").string()), fred_ans);
    EXPECT_EQ(test::read_file(display("7.BBS").string()), fred_bbs);
    EXPECT_EQ(test::read_file(display("7.RIP").string()), fred_rip);
    EXPECT_EQ(test::read_file(display("10.ANS").string()),
              "@X0EHello Ivy Called, 14 days left.\r\n" + trailer);
    const std::string eve_ans = "Eve Yesterday ran out on March 14th, 2026.\r\n" + trailer;
    EXPECT_EQ(test::read_file(display("6.ANS").string()), eve_ans);
    EXPECT_EQ(test::read_file(display("6.BBS").string()), "Expired: Eve Yesterday |\r\n" + trailer);
    EXPECT_EQ(test::read_file(display("6.RIP").string()), "!|RIP expired\r\n" + trailer);
    // Nobody else gets one.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(board_.board().display_dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"10.ANS", "10.BBS", "10.RIP", "6.ANS", "6.BBS",
                                               "6.RIP", "7.ANS", "7.BBS", "7.RIP"}));

    // The same day again: a second reminder, the bulletins appended, the
    // attachment already there and not copied again.
    write_file(board_.host("FILES\\NEWS.ZIP"), "PK-news-2");
    const auto second = board_.run({board_.board().ini_path});
    EXPECT_EQ(second.exit_code, 0);
    EXPECT_EQ(bytes_of(mwork() / "M0001.TXT"), text_bytes(fred_text + fred_text));
    Bytes headers = fred_header(0, 42);
    const Bytes again = fred_header(167, 43);
    headers.insert(headers.end(), again.begin(), again.end());
    EXPECT_EQ(bytes_of(mwork() / "M0001.HDR"), headers);
    put_le(mconf, 47, 43, 4);
    EXPECT_EQ(bytes_of(mwork() / "MCONF.DAT"), mconf);
    put_le(sysdat1, 1431, 7, 2);
    EXPECT_EQ(bytes_of(board_.board().main_dir / "SYSDAT1.DAT"), sysdat1);
    put_le(users, 448, 5, 4);
    EXPECT_EQ(bytes_of(mwork() / "USERS.DAT"), users);
    put_le(spm, 6 * 13 + 8, 4, 2);
    EXPECT_EQ(bytes_of(mwork() / "USERS.SPM"), spm);
    EXPECT_EQ(test::read_file((mwork() / "NEWS.ZIP").string()), "PK-news-1");
    EXPECT_EQ(test::read_file(display("7.ANS").string()), fred_ans + fred_ans);
    EXPECT_EQ(test::read_file(display("7.BBS").string()), fred_bbs + fred_bbs);
    EXPECT_EQ(test::read_file(display("7.RIP").string()), fred_rip + fred_rip);
    EXPECT_EQ(test::read_file(display("6.ANS").string()), eve_ans + eve_ans);
}

}  // namespace
}  // namespace zelmora
