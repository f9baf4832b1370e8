// Hostile data in a real run: user names with control bytes and escape
// sequences or without their NUL, dates that name no day, templates with NUL
// bytes and 5,000-character lines, an empty MCONF.DAT, a full name index.
// Each with what the sysop must get: the run goes on or stops with its
// message, the message base stays whole, and no byte from the data reaches
// the terminal as a control byte.

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/reliability/board_fixture.h"
#include "tests/reliability/message_base_check.h"
#include "tests/run/run_board.h"
#include "tests/support/file_io.h"

namespace zelmora::reliability {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using D = bbsgen::DateSpec;

// Puts bytes into a user record's name field (0, 61 wide) as they stand.
void set_name_bytes(const fs::path& users, int record, const std::string& bytes) {
    auto b = test::file_bytes(users);
    const std::size_t at = static_cast<std::size_t>(record - 1) * 1024;
    std::fill(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 61, 0);
    std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<long>(at));
    test::write_bytes(users, b);
}

// A bulletin of that name in the display directory, in any letter case.
bool bulletin_written(const fs::path& display, const std::string& name) {
    std::string wanted = name;
    for (char& c : wanted)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& e : fs::directory_iterator(display)) {
        std::string have = e.path().filename().string();
        for (char& c : have)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (have == wanted) return true;
    }
    return false;
}

class HostileRun : public ::testing::Test {
  protected:
    void describe(std::vector<std::string> remind = {"Dear @FIRST@,", "renew soon, @USER@."}) {
        run_test::describe_every_kind(board_, {{"Message", "C:\\ZELMORA\\REMIND.TXT"},
                                               {"Logon Ansi", "C:\\ZELMORA\\LOGON.ANS"}});
        board_.description.users.push_back(
            run_test::user("Una Unpadded", 30, D::raw("1/5/96"), D::at(-2)));
        board_.description.text_files = {{"ZELMORA\\REMIND.TXT", std::move(remind)},
                                         {"ZELMORA\\LOGON.ANS", {"@USER@: @DAYSLEFT@ days."}}};
    }
    fs::path mwork() const { return board_.board().mwork_dir; }
    run_test::RunBoard board_;
};

// Fred Warned (record 7) is reminded; his name here carries a terminal title
// sequence, a bell and a screen clear, and Ivy's (record 10) fills her name
// field without a NUL.
TEST_F(HostileRun, NamesWithControlBytesReachTheTerminalOnlyAsGlyphs) {
    describe();
    board_.write();
    const std::string evil = "Fred \x1b]0;pwned\x07\x1b[2J\x0d\x08X";
    set_name_bytes(mwork() / "USERS.DAT", 7, evil);
    set_name_bytes(mwork() / "USERS.DAT", 10, std::string(61, 'I'));
    test::TerminalSession s({board_.program(), board_.board().ini_path}, board_.session_options());
    ASSERT_EQ(s.wait_exit(20s), 0) << s.screen_text();
    // The data's escape sequences never reached the terminal.
    EXPECT_EQ(s.output().find("\x1b]0;pwned"), std::string::npos);
    EXPECT_EQ(s.output().find("\x07"), std::string::npos);
    // The reminder went out under the name as stored, and the base is whole.
    const MessageBaseFacts facts = check_message_base(mwork(), 1);
    EXPECT_EQ(facts.headers, 1u);
    const auto hdr = test::file_bytes(mwork() / "M0001.HDR");
    // (as the BBS would store it, capitalised)
    EXPECT_TRUE(test::text_at(hdr, 61).starts_with("Fred \x1b]0;pwned\x07"))
        << test::text_at(hdr, 61);
    // The log shows the names as text, without their control bytes.
    const std::string log = board_.log_text();
    EXPECT_EQ(log.find('\x1b'), std::string::npos);
    EXPECT_EQ(log.find('\x07'), std::string::npos);
    EXPECT_EQ(log.find('\x08'), std::string::npos);
}

TEST_F(HostileRun, TheRunScreenShowsControlBytesAsCodePage437Glyphs) {
    describe();
    board_.write();
    set_name_bytes(mwork() / "USERS.DAT", 7, "Fred\x1b[2J\x07\x01");
    // Held at record 8, the run shows Fred's line and stands still.
    NodeLock node(mwork() / "USERS.DAT", 7 * 1024, 1024);
    test::TerminalSession s({board_.program(), board_.board().ini_path}, board_.session_options());
    // Escape, bell and ^A as the PC shows them: an arrow, a bullet, a face.
    EXPECT_TRUE(s.wait_for_text("Fred\u2190[2", 20s)) << s.screen_text();
    EXPECT_TRUE(s.wait_for_text("\u2022\u263A", 5s)) << s.screen_text();
    node.release();
    EXPECT_EQ(s.wait_exit(20s), 0);
    EXPECT_EQ(s.output().find("\x07"), std::string::npos);
    EXPECT_EQ(s.output().find("\x01"), std::string::npos);
}

// Dates that name no day (13-45-96, 1/5/96) are no subscription: no
// reminder, no bulletin, the run goes on.
TEST_F(HostileRun, DatesThatNameNoDayAreNoSubscription) {
    describe();
    board_.write();
    const auto result = board_.run({board_.board().ini_path});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(bulletin_written(board_.board().display_dir, "7.ans"));    // Fred's
    EXPECT_FALSE(bulletin_written(board_.board().display_dir, "3.ans"));   // Bob, 13-45-96
    EXPECT_FALSE(bulletin_written(board_.board().display_dir, "11.ans"));  // Una, 1/5/96
    EXPECT_EQ(check_message_base(mwork(), 1).headers, 1u);                 // Fred's only
}

// A NUL byte in a template would end the message early for the BBS and put
// a NUL into the middle of the text file; a 5,000-character line must not
// break a part.
TEST_F(HostileRun, TemplatesWithNulBytesAndLongLinesKeepTheBaseWhole) {
    describe({std::string("Dear @FIRST@,\0hidden", 20), std::string(5000, 'x'), "last @USER@"});
    board_.description.text_files.push_back(
        {"ZELMORA\\LOGON.ANS", {std::string("A\0B", 3), std::string(5000, 'y')}});
    board_.write();
    const auto result = board_.run({board_.board().ini_path});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    const MessageBaseFacts facts = check_message_base(mwork(), 1);
    EXPECT_GE(facts.headers, 1u);
    EXPECT_TRUE(bulletin_written(board_.board().display_dir, "7.ans")) << result.err;
}

// No conference in the file, so conference 1 does not exist: said before
// anything is written.
TEST_F(HostileRun, AnEmptyConferenceFileEndsTheRunWithItsMessage) {
    describe();
    board_.write();
    fs::resize_file(mwork() / "MCONF.DAT", 0);
    const auto result = board_.run({board_.board().ini_path});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.out + result.err, "Zelmora - Error: Invalid conference: 1.\n");
    EXPECT_EQ(fs::file_size(mwork() / "MCONF.DAT"), 0u);
    EXPECT_FALSE(fs::exists(mwork() / "M0001.HDR") && fs::file_size(mwork() / "M0001.HDR") > 0);
}

// Every one of the 65,521 slots taken: a name that is not there is looked
// for in every slot once, and the run ends.
TEST_F(HostileRun, AFullNameIndexIsSearchedToItsEndAndTheRunGoesOn) {
    describe();
    board_.write();
    std::string full(65521 * 65, '\0');
    for (int slot = 0; slot < 65521; ++slot) {
        const std::string name = "Filler " + std::to_string(slot);
        full.replace(static_cast<std::size_t>(slot) * 65, name.size(), name);
        full[static_cast<std::size_t>(slot) * 65 + 61] = 1;
    }
    test::write_file(mwork() / "USERS.IDX", full);
    const auto start = std::chrono::steady_clock::now();
    const auto result = board_.run({board_.board().ini_path});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 15s);
    check_message_base(mwork(), 1);
    EXPECT_EQ(test::read_file(mwork() / "USERS.IDX"), full);
}

}  // namespace
}  // namespace zelmora::reliability
