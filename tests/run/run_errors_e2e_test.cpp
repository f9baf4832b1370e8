// How a run ends when it cannot go on: every fatal error ends with exit
// code 1, headless with the message on standard error, at the screen in its
// box; nothing of the run is written. A completed run ends with 0.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "tests/run/run_board.h"

namespace zelmora {
namespace {

namespace fs = std::filesystem;
using run_test::describe_every_kind;
using run_test::RunBoard;

void write_file(const fs::path& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

struct ErrorCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> keys;
    std::vector<std::string> args;
    std::string err;  // "{root}" stands for the host directory of drive C:
};

std::string with_root(std::string text, const std::string& root) {
    for (std::size_t at; (at = text.find("{root}")) != std::string::npos;)
        text.replace(at, 6, root);
    return text;
}

void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.name;
}

class RunErrors : public ::testing::TestWithParam<ErrorCase> {
  protected:
    // The case's board, with a message template the run can read.
    const bbsgen::GeneratedBbs& write_board(const ErrorCase& c) {
        describe_every_kind(board, c.keys);
        board.description.languages = {"English", "Deutsch"};
        const auto& bbs = board.write();
        write_file(board.host("ZELMORA\\REMIND.TXT"), "Dear @FIRST@,\r\n");
        return bbs;
    }

    RunBoard board;
};

TEST_P(RunErrors, EndWithExitOneAndTheReasonOnStandardError) {
    const ErrorCase& c = GetParam();
    const auto& bbs = write_board(c);
    const auto before = test::read_file((bbs.mwork_dir / "MCONF.DAT").string());

    std::vector<std::string> args = {bbs.ini_path};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto result = board.run(args);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, with_root(c.err, board.root().string()));
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(board.log_text(), "");
    EXPECT_FALSE(fs::exists(bbs.ini_file.parent_path() / "ZELMORA.LOG"));
    EXPECT_TRUE(fs::is_empty(bbs.display_dir));
    EXPECT_EQ(test::read_file((bbs.mwork_dir / "MCONF.DAT").string()), before);
}

// At the screen the same message stands in the error box until a key.
TEST_P(RunErrors, AtTheScreenShowTheReasonInTheErrorBox) {
    const ErrorCase& c = GetParam();
    const auto& bbs = write_board(c);

    std::vector<std::string> argv = {board.program(), bbs.ini_path};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    test::TerminalSession session(argv, board.session_options());
    const std::string prefix = "Zelmora - Error: ";
    ASSERT_TRUE(c.err.starts_with(prefix));
    // The box shows the first line; what follows comes after it.
    const std::string message = c.err.substr(prefix.size(), c.err.find('\n') - prefix.size());
    ASSERT_TRUE(session.wait_for_text(message));
    EXPECT_TRUE(session.wait_for_text("Zelmora - Error"));
    session.type(" ");
    EXPECT_EQ(session.wait_exit(), 1);
    EXPECT_FALSE(session.alternate_screen());
    EXPECT_EQ(board.log_text(), "");
}

const std::pair<std::string, std::string> message_key = {"Message", "C:\\ZELMORA\\REMIND.TXT"};

INSTANTIATE_TEST_SUITE_P(
    Cases, RunErrors,
    ::testing::Values(ErrorCase{"UnreadableMessageTemplate",
                                {{"Message", "C:\\ZELMORA\\NOPE.TXT"}},
                                {},
                                "Zelmora - Error: C:\\ZELMORA\\NOPE.TXT\n"
                                "Zelmora - Error: the template C:\\ZELMORA\\NOPE.TXT (Message) "
                                "cannot be read: {root}/ZELMORA/NOPE.TXT: No such file or "
                                "directory\n"},
                      ErrorCase{"UnreadableBulletinTemplate",
                                {{"Logon Rip", "C:\\ZELMORA\\GONE.RIP"}},
                                {},
                                "Zelmora - Error: C:\\ZELMORA\\GONE.RIP\n"
                                "Zelmora - Error: the template C:\\ZELMORA\\GONE.RIP (Logon Rip) "
                                "cannot be read: {root}/ZELMORA/GONE.RIP: No such file or "
                                "directory\n"},
                      ErrorCase{"ConferenceSwitchAboveTheCount",
                                {message_key},
                                {"-C2"},
                                "Zelmora - Error: Invalid conference: 2.\n"},
                      // As the usage text writes the switch.
                      ErrorCase{"ConferenceAsPrinted",
                                {message_key},
                                {"-#7"},
                                "Zelmora - Error: Invalid conference: 7.\n"},
                      ErrorCase{"ConferenceNotANumber",
                                {message_key},
                                {"-Cx"},
                                "Zelmora - Error: Invalid conference: 0.\n"},
                      ErrorCase{"ConfiguredConferenceZero",
                                {message_key, {"Automated Message Conference", "0"}},
                                {},
                                "Zelmora - Error: Invalid conference: 0.\n"},
                      ErrorCase{"LanguageSwitchBeyondTheMenu",
                                {},
                                {"-L3"},
                                "Zelmora - Error: Invalid language number: 3.\n"},
                      ErrorCase{"ConfiguredLanguageBeyondTheMenu",
                                {{"Language", "5"}},
                                {},
                                "Zelmora - Error: Invalid language number: 5.\n"}),
    [](const ::testing::TestParamInfo<ErrorCase>& test) { return std::string(test.param.name); });

// The box cuts a long path to the screen's width; standard error, which a
// nightly job mails to the sysop, gets all of it.
TEST(RunExit, ALongTemplatePathReachesStandardErrorWhole) {
    RunBoard board;
    const std::string path = "C:\\ZELMORA\\" + std::string(90, 'D') + "\\REMIND.TXT";
    describe_every_kind(board, {{"Message", path}});
    const auto& bbs = board.write();
    const auto result = board.run({bbs.ini_path});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err.substr(0, result.err.find('\n') + 1), "Zelmora - Error: " + path + "\n");
}

// Why a template cannot be read, said with the host path the run tried:
// three reasons, three different lines.
TEST(RunExit, ATemplateThatCannotBeReadSaysWhy) {
    struct Case {
        const char* what;
        std::string reason;  // "" for a path refused for what it is
    };
    const Case cases[] = {
        {"missing", "No such file or directory"},
        {"directory", ""},
        {"unreadable", "Permission denied"},
    };
    for (const Case& c : cases) {
        RunBoard board;
        describe_every_kind(board, {{"Logon Bbs", "C:\\ZELMORA\\LOGON.BBS"}});
        const auto& bbs = board.write();
        const fs::path file = board.host("ZELMORA\\LOGON.BBS");
        fs::remove(file);
        if (std::string(c.what) == "directory") fs::create_directory(file);
        if (std::string(c.what) == "unreadable") {
            write_file(file, "Hello\r\n");
            fs::permissions(file, fs::perms::none);
        }
        // Root reads any file: the unreadable one is tried as a user who may not.
        const auto result = std::string(c.what) == "unreadable"
                                ? board.run_as(board.as_unprivileged_user(), {bbs.ini_path})
                                : board.run({bbs.ini_path});
        EXPECT_EQ(result.exit_code, 1) << c.what;
        if (c.reason.empty()) {
            EXPECT_EQ(result.err,
                      "Zelmora - Error: C:\\ZELMORA\\LOGON.BBS (a directory, not a file)\n");
        } else {
            EXPECT_EQ(result.err,
                      "Zelmora - Error: C:\\ZELMORA\\LOGON.BBS\n"
                      "Zelmora - Error: the template C:\\ZELMORA\\LOGON.BBS (Logon "
                      "Bbs) cannot be read: " +
                          file.string() + ": " + c.reason + "\n")
                << c.what;
        }
        EXPECT_TRUE(fs::is_empty(bbs.display_dir)) << c.what;
    }
}

// A conference file that holds no whole record counts no conference: the
// configured conference 1 does not exist, and the run says so before it
// writes anything.
TEST(RunExit, AConferenceFileWithoutARecordIsAnInvalidConference) {
    for (const std::size_t size : {std::size_t{0}, std::size_t{100}}) {
        RunBoard board;
        describe_every_kind(board, {{"Message", "C:\\ZELMORA\\REMIND.TXT"},
                                    {"Logon Bbs", "C:\\ZELMORA\\LOGON.BBS"}});
        const auto& bbs = board.write();
        write_file(board.host("ZELMORA\\REMIND.TXT"), "Dear @FIRST@,\r\n");
        write_file(board.host("ZELMORA\\LOGON.BBS"), "Hello @USER@\r\n");
        const fs::path mconf = bbs.mwork_dir / "MCONF.DAT";
        fs::resize_file(mconf, size);
        const auto result = board.run({bbs.ini_path});
        EXPECT_EQ(result.exit_code, 1) << size;
        EXPECT_EQ(result.err, "Zelmora - Error: Invalid conference: 1.\n") << size;
        EXPECT_TRUE(fs::is_empty(bbs.display_dir)) << size;
        EXPECT_EQ(fs::file_size(mconf), size);
        EXPECT_FALSE(fs::exists(bbs.ini_file.parent_path() / "ZELMORA.LOG")) << size;
    }
}

// Without an e-mail template the conference is never looked at.
TEST(RunExit, NoEmailTemplateMeansNoConferenceCheck) {
    RunBoard board;
    describe_every_kind(board, {{"Automated Message Conference", "9"}});
    const auto& bbs = board.write();
    const auto result = board.run({bbs.ini_path, "-C0"});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_NE(board.log_text().find("[end of transactions]"), std::string::npos);
}

TEST(RunExit, ADamagedSystemFileEndsWithExitOne) {
    RunBoard board;
    describe_every_kind(board);
    const auto& bbs = board.write();
    fs::resize_file(bbs.main_dir / "SYSDAT1.DAT", 100);
    const auto result = board.run({bbs.ini_path});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err,
              "Zelmora - Error: Possibly Corrupted Data File: C:\\TRIBBS\\SYSDAT1.DAT\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(board.log_text(), "");
}

// A damaged data file found while the settings load is shown in its box too.
TEST(RunExit, ADamagedSystemFileIsShownInItsBox) {
    RunBoard board;
    describe_every_kind(board);
    const auto& bbs = board.write();
    fs::resize_file(bbs.main_dir / "SYSDAT1.DAT", 100);
    test::TerminalSession session({board.program(), bbs.ini_path}, board.session_options());
    ASSERT_TRUE(session.wait_for_text("Possibly Corrupted Data File: C:\\TRIBBS\\SYSDAT1.DAT"));
    EXPECT_TRUE(session.wait_for_text("Zelmora - Error"));
    session.type(" ");
    EXPECT_EQ(session.wait_exit(), 1);
    EXPECT_FALSE(session.alternate_screen());
    EXPECT_EQ(board.log_text(), "");
}

}  // namespace
}  // namespace zelmora
