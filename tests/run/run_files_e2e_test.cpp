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
    {"Message", "C:\\ZELMORA\\REMIND.TXT"},      {"Attachment", "C:\\FILES\\NEWS.ZIP"},
    {"Logon Ansi", "C:\\ZELMORA\\LOGON.ANS"},    {"Logon Bbs", "C:\\ZELMORA\\LOGON.BBS"},
    {"Logon Rip", "C:\\ZELMORA\\LOGON.RIP"},     {"Expired Ansi", "C:\\ZELMORA\\EXPIRED.ANS"},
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

    // The board written again with another Days Warning.
    void rewrite_with_days_warning(const char* days) {
        auto keys = template_keys;
        keys.emplace_back("Days Warning", days);
        describe_every_kind(board_, keys);
        board_.write();
        write_file(board_.host("ZELMORA\\REMIND.TXT"), remind_txt);
        write_file(board_.host("FILES\\NEWS.ZIP"), "PK-news-1");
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

    // The same day again: the journal holds the day, so every file of the
    // board stays byte for byte as the first run left it, and the log says so.
    write_file(board_.host("FILES\\NEWS.ZIP"), "PK-news-2");
    const auto repeat = board_.run({board_.board().ini_path});
    EXPECT_EQ(repeat.exit_code, 0);
    EXPECT_EQ(repeat.err, "");
    EXPECT_EQ(bytes_of(mwork() / "M0001.TXT"), text_bytes(fred_text));
    EXPECT_EQ(bytes_of(mwork() / "M0001.HDR"), fred_header(0, 42));
    EXPECT_EQ(bytes_of(mwork() / "MCONF.DAT"), mconf);
    EXPECT_EQ(bytes_of(board_.board().main_dir / "SYSDAT1.DAT"), sysdat1);
    EXPECT_EQ(bytes_of(mwork() / "USERS.DAT"), users);
    EXPECT_EQ(bytes_of(mwork() / "USERS.SPM"), spm);
    EXPECT_EQ(test::read_file(display("7.ANS").string()), fred_ans);
    EXPECT_EQ(test::read_file(display("7.BBS").string()), fred_bbs);
    EXPECT_EQ(test::read_file(display("7.RIP").string()), fred_rip);
    EXPECT_EQ(test::read_file(display("6.ANS").string()), eve_ans);
    EXPECT_NE(board_.log_text().find("\r\n[Day Already Done]\r\n\r\nThis date was done by the run "
                                     "of 03/15/2026 at 10:00:00; nothing new was posted or "
                                     "written.\r\n"),
              std::string::npos)
        << board_.log_text();

    // Forced, it is sent again: a second reminder, the bulletins appended,
    // the attachment already there and not copied again.
    const auto second = board_.run({board_.board().ini_path, "--force"});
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

// With -L3 the bulletins get the language's extensions, and no e-mail goes
// out: of the runs made for several languages only the first sends mail.
TEST_F(RunFiles, LanguageThreeWritesNumberedBulletinsAndNoEmail) {
    std::vector<std::string> languages = {"English", "Deutsch", "Francais"};
    board_.description.languages = languages;
    board_.write();
    write_file(board_.host("ZELMORA\\REMIND.TXT"), remind_txt);
    write_file(board_.host("FILES\\NEWS.ZIP"), "PK-news-1");
    const auto result = board_.run({board_.board().ini_path, "-L3"});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(test::read_file(display("7.A03").string()),
              "@X0EHello Fred Warned, 15 days left.\r\n" + trailer);
    EXPECT_EQ(test::read_file(display("7.B03").string()),
              "Hi Fred, renew by 3/30/2026.\r\n" + trailer);
    EXPECT_EQ(test::read_file(display("7.R03").string()), "!|RIP Warned\r\n" + trailer);
    EXPECT_EQ(test::read_file(display("6.R03").string()), "!|RIP expired\r\n" + trailer);
    EXPECT_FALSE(fs::exists(display("7.ANS")));
    EXPECT_EQ(test::read_file((mwork() / "M0001.TXT").string()), "");
    EXPECT_EQ(bytes_of(mwork() / "MCONF.DAT"), before_mconf_);
    EXPECT_FALSE(fs::exists(mwork() / "NEWS.ZIP"));
    EXPECT_NE(board_.log_text().find("\r\nLanguage is Francais.\r\n"), std::string::npos);
}

// At the screen a line printed on standard output would go with the screen
// when the program ends: the sysop reads it once the terminal is back.
TEST_F(RunFiles, AtTheScreenAMissingAttachmentIsReportedOnceTheScreenIsGone) {
    fs::remove(board_.host("FILES\\NEWS.ZIP"));
    test::TerminalSession session({board_.program(), board_.board().ini_path},
                                  board_.session_options());
    EXPECT_EQ(session.wait_exit(), 0);
    EXPECT_FALSE(session.alternate_screen());
    EXPECT_NE(session.screen_text().find("Attachment missing (C:\\FILES\\NEWS.ZIP)"),
              std::string::npos)
        << session.screen_text();
    EXPECT_FALSE(fs::exists(mwork() / "NEWS.ZIP"));
}

// -F classifies, counts and logs like a real run and writes nothing else.
TEST_F(RunFiles, AFakeRunWritesTheLogAndNothingElse) {
    const Bytes before_txt = bytes_of(mwork() / "M0001.TXT");
    const Bytes before_hdr = bytes_of(mwork() / "M0001.HDR");
    const auto result = board_.run({board_.board().ini_path, "-F", "-1"});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(bytes_of(mwork() / "M0001.TXT"), before_txt);
    EXPECT_EQ(bytes_of(mwork() / "M0001.HDR"), before_hdr);
    EXPECT_EQ(bytes_of(mwork() / "MCONF.DAT"), before_mconf_);
    EXPECT_EQ(bytes_of(mwork() / "USERS.DAT"), before_users_);
    EXPECT_EQ(bytes_of(mwork() / "USERS.SPM"), before_spm_);
    EXPECT_EQ(bytes_of(board_.board().main_dir / "SYSDAT1.DAT"), before_sysdat1_);
    EXPECT_FALSE(fs::exists(mwork() / "NEWS.ZIP"));
    EXPECT_TRUE(fs::is_empty(board_.board().display_dir));
    const std::string log = board_.log_text();
    EXPECT_NE(log.find("\r\nFirst run switch is enabled.\r\nFake run switch is enabled.\r\n"),
              std::string::npos);
    EXPECT_NE(log.find("\r\nWarned of Expiration              3\r\n"), std::string::npos);
}

// The message number in the conference after a run: one more per e-mail.
std::int32_t last_message(const fs::path& mconf) {
    const Bytes b = bytes_of(mconf);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(b.at(47)) |
                                     (static_cast<std::uint32_t>(b.at(48)) << 8) |
                                     (static_cast<std::uint32_t>(b.at(49)) << 16) |
                                     (static_cast<std::uint32_t>(b.at(50)) << 24));
}

std::vector<std::string> recipients(const fs::path& hdr) {
    const Bytes b = bytes_of(hdr);
    std::vector<std::string> out;
    for (std::size_t at = 0; at + 1024 <= b.size(); at += 1024)
        out.emplace_back(reinterpret_cast<const char*>(b.data() + at + 61));
    return out;
}

// Days warning 0 warns every day: whoever called since yesterday gets the
// logon bulletins, but e-mail goes out only in a first run.
TEST_F(RunFiles, DaysWarningZeroWarnsEveryDayAndMailsOnlyInAFirstRun) {
    rewrite_with_days_warning("0");

    const auto plain = board_.run({board_.board().ini_path});
    EXPECT_EQ(plain.exit_code, 0);
    EXPECT_EQ(last_message(mwork() / "MCONF.DAT"), 41);
    EXPECT_EQ(test::read_file((mwork() / "M0001.HDR").string()), "");
    const std::string log = board_.log_text();
    EXPECT_NE(log.find("\r\nCallers are warned every day.\r\n"), std::string::npos);
    // Ivy called yesterday; Ann, Fred and Gina did not.
    EXPECT_NE(log.find("\r\nWarned of Expiration              1\r\n"), std::string::npos);
    EXPECT_NE(log.find("\r\nSkipped Warnings                  3\r\n"), std::string::npos);
    EXPECT_TRUE(fs::exists(display("10.ANS")));
    EXPECT_FALSE(fs::exists(display("7.ANS")));

    const auto first = board_.run({board_.board().ini_path, "-1"});
    EXPECT_EQ(first.exit_code, 0);
    EXPECT_EQ(last_message(mwork() / "MCONF.DAT"), 45);
    EXPECT_EQ(recipients(mwork() / "M0001.HDR"),
              (std::vector<std::string>{"Ann Good", "Fred Warned", "Gina Skip", "Ivy Called"}));
}

// Days warning -1 mails only those whose subscription ran out yesterday,
// and gives them the logon bulletins.
TEST_F(RunFiles, DaysWarningMinusOneMailsYesterdaysExpiriesOnly) {
    rewrite_with_days_warning("-1");
    const auto result = board_.run({board_.board().ini_path});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(recipients(mwork() / "M0001.HDR"), (std::vector<std::string>{"Eve Yesterday"}));
    EXPECT_EQ(test::read_file(display("6.ANS").string()),
              "@X0EHello Eve Yesterday, -1 days left.\r\n" + trailer);
    EXPECT_FALSE(fs::exists(display("7.ANS")));
    const std::string log = board_.log_text();
    EXPECT_NE(log.find("\r\nKludge: Email EXPIRED users only mode enabled.\r\n"),
              std::string::npos);
    EXPECT_NE(log.find("\r\nExpired Today                     0\r\n"), std::string::npos);
    EXPECT_NE(log.find("\r\nGood Standing                     4\r\n"), std::string::npos);
}

// A bulletin file that cannot be opened is skipped; the run goes on and the
// log (and, headless, standard error) names it.
TEST_F(RunFiles, ABulletinThatCannotBeOpenedIsNamedInTheLog) {
    fs::create_directories(display("7.BBS"));  // a directory where the file would go
    const auto result = board_.run({board_.board().ini_path});
    EXPECT_EQ(result.exit_code, 2);  // completed, but a bulletin was not written
    EXPECT_EQ(result.err,
              "Unable to open bulletin output file: C:\\TRIBBS\\DISPLAY\\7.bbs "
              "(a directory, not a file)\n");
    EXPECT_TRUE(fs::exists(display("7.ANS")));
    EXPECT_TRUE(fs::exists(display("7.RIP")));
    const std::string log = board_.log_text();
    EXPECT_NE(log.find("\r\n\r\n\r\n[Errors]\r\n"
                       "Unable to open bulletin output file: C:\\TRIBBS\\DISPLAY\\7.bbs "
                       "(a directory, not a file)\r\n"
                       "\r\n\r\n[end of transactions]\r\n"),
              std::string::npos);
}

TEST_F(RunFiles, AtTheScreenABulletinThatCannotBeOpenedIsReportedOnceTheScreenIsGone) {
    fs::create_directories(display("7.BBS"));
    test::TerminalSession session({board_.program(), board_.board().ini_path},
                                  board_.session_options());
    EXPECT_EQ(session.wait_exit(), 2);
    EXPECT_FALSE(session.alternate_screen());
    EXPECT_NE(session.screen_text().find(
                  "Unable to open bulletin output file: C:\\TRIBBS\\DISPLAY\\7.bbs"),
              std::string::npos)
        << session.screen_text();
}

// Every row of the terminal end to end: a line wider than the terminal
// goes on in the next row, and a shorter one is padded out to the edge.
std::string rows_end_to_end(const test::TerminalSession& s) {
    std::string out;
    for (int row = 0; row < s.rows(); ++row)
        out += s.row_text(row);
    return out;
}

// At the terminal, once the screen is gone, one line sums the run up, after
// any line about what went wrong. Headless a run that went well prints
// nothing at all.
TEST_F(RunFiles, AtTheScreenOneLineSumsTheRunUpOnceTheScreenIsGone) {
    struct Case {
        std::vector<std::string> switches;
        bool bulletin_is_a_directory;
        int exit_code;
        std::string line;
    };
    const std::string log = "; log C:\\ZELMORA\\ZELMORA.LOG";
    const Case cases[] = {
        // First, before a run writes Fred's 7.bbs: completed, with a file
        // not written.
        {{}, true, 2, "Zelmora: 10 users, 1 e-mail, 8 bulletin files, 1 error" + log},
        {{"-F"}, false, 0, "Zelmora: 10 users, 0 e-mails, 0 bulletin files, 0 errors" + log},
        // Fred on the first day of his window is mailed; Ivy, who called
        // yesterday, gets her bulletins; Eve her expired ones.
        {{}, false, 0, "Zelmora: 10 users, 1 e-mail, 9 bulletin files, 0 errors" + log},
        // A first run mails Gina and Ivy too, and gives Gina her bulletins.
        {{"-1"}, false, 0, "Zelmora: 10 users, 3 e-mails, 12 bulletin files, 0 errors" + log},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Each case is a night of its own: without the journal of the one
        // before, which would leave this one nothing to do.
        fs::remove(board_.root() / "ZELMORA" / "ZELMORA.JNL");
        if (c.bulletin_is_a_directory) fs::create_directories(display("7.BBS"));
        std::vector<std::string> argv = {board_.program(), board_.board().ini_path};
        argv.insert(argv.end(), c.switches.begin(), c.switches.end());
        test::TerminalSession session(argv, board_.session_options());
        EXPECT_EQ(session.wait_exit(), c.exit_code);
        EXPECT_FALSE(session.alternate_screen());
        const std::string shown = rows_end_to_end(session);
        const std::size_t at = shown.find(c.line);
        EXPECT_NE(at, std::string::npos) << session.screen_text();
        if (c.bulletin_is_a_directory) {
            fs::remove(display("7.BBS"));
            EXPECT_LT(shown.find("Unable to open bulletin output file: "
                                 "C:\\TRIBBS\\DISPLAY\\7.bbs"),
                      at)
                << session.screen_text();
        }
    }

    const auto headless = board_.run({board_.board().ini_path});
    EXPECT_EQ(headless.exit_code, 0);
    EXPECT_EQ(headless.out, "");
    EXPECT_EQ(headless.err, "");
}

// A template line longer than 1023 characters comes in pieces, each a line
// of its own (and each cut to what a bulletin line holds, 159 characters).
TEST_F(RunFiles, ALongTemplateLineIsReadInPiecesOf1023) {
    write_file(board_.host("ZELMORA\\LOGON.BBS"), std::string(1030, 'a') + "\r\nend\r\n");
    const auto result = board_.run({board_.board().ini_path});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(test::read_file(display("7.BBS").string()),
              std::string(159, 'a') + "\r\n" + std::string(7, 'a') + "\r\nend\r\n" + trailer);
}

// A line of exactly 1023 characters fills a piece without its line end;
// the line end that follows belongs to it and makes no empty line.
TEST_F(RunFiles, ATemplateLineOfExactly1023IsOneLine) {
    write_file(board_.host("ZELMORA\\LOGON.BBS"),
               std::string(1023, 'a') + "\r\n" + std::string(2046, 'b') + "\r\nend\r\n");
    const auto result = board_.run({board_.board().ini_path});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(test::read_file(display("7.BBS").string()),
              std::string(159, 'a') + "\r\n" + std::string(159, 'b') + "\r\n" +
                  std::string(159, 'b') + "\r\nend\r\n" + trailer);
}

// A user file of more than 32767 records is processed to its last record.
TEST(RunLargeFile, EveryRecordOfALargeUserFileIsProcessed) {
    RunBoard board;
    describe_every_kind(board, {{"Logon Bbs", "C:\\ZELMORA\\LOGON.BBS"}});
    board.description.text_files = {{"ZELMORA\\LOGON.BBS", {"Hello @USER@"}}};
    auto& users = board.description.users;
    users.resize(1);  // the sysop
    bbsgen::UserSpec visitor =
        run_test::user("Visitor", 10, bbsgen::DateSpec::none(), bbsgen::DateSpec::none());
    visitor.indexed = false;
    users.resize(32769, visitor);
    users.push_back(
        run_test::user("Last Subscriber", 30, bbsgen::DateSpec::at(15), bbsgen::DateSpec::at(-1)));
    const auto& bbs = board.write();
    const auto result = board.run({bbs.ini_path});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.err, "");
    const std::string log = board.log_text();
    EXPECT_NE(log.find("\r\nTotal Records: 32770\r\n"), std::string::npos);
    EXPECT_NE(log.find("\r\nNon-Subscribers (and never been)  32768\r\n"), std::string::npos);
    EXPECT_NE(log.find("\r\n32770   Last Subscriber                 30    03-30-26  15    "
                       "03-14-26  \r\n"),
              std::string::npos);
    EXPECT_EQ(test::read_file((bbs.display_dir / "32770.BBS").string()),
              "Hello Last Subscriber\r\n" + trailer);
}

}  // namespace
}  // namespace zelmora
