// What the sysop meets when the configuration does not load: the real
// binary over a generated board, headless (as from a nightly batch file) and
// in a terminal.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/program_copy.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/terminal_session.h"
#include "tests/support/xterm_keys.h"
#include "tools/bbs_generator.h"

namespace zelmora {
namespace {

namespace fs = std::filesystem;

class StartUp : public ::testing::Test {
  protected:
    void SetUp() override {
        // The program's own directory takes the transaction log of a run,
        // so each test runs its own link to the program.
        fs::create_directories(fs::path(root_) / "PROGRAM");
        program_ =
            test::place_program(ZELMORA_BINARY, fs::path(root_) / "PROGRAM" / "zelmora").string();
    }

    bbsgen::GeneratedBbs make_board(bool with_ini, bool with_bbs = true) {
        bbsgen::BbsDescription board;
        board.today = {2026, 12, 22};
        if (with_ini) board.ini = bbsgen::IniSpec{};
        if (!with_bbs) board.node_main_text = "C:\\NOWHERE\\";
        auto generated = bbsgen::write_bbs(board, root_);
        if (!with_bbs) fs::remove_all(generated.main_dir / "MWORK");
        // The configuration's directory is there even when its file is not.
        fs::create_directories(fs::path(root_) / "ZELMORA");
        return generated;
    }

    // zelmora headless, started in the drive's root.
    test::ProcessResult run(const bbsgen::GeneratedBbs& board,
                            const std::vector<std::string>& args) {
        std::vector<std::string> argv = {"/usr/bin/env", "-C", root_, program_};
        argv.insert(argv.end(), args.begin(), args.end());
        return test::run_without_terminal(argv, {"ZELMORA_DRIVES=" + board.drives});
    }

    // zelmora at the screen, started in the drive's root.
    test::SessionOptions session_options(const bbsgen::GeneratedBbs& board) const {
        test::SessionOptions options;
        options.environment = {"ZELMORA_DRIVES=" + board.drives};
        options.working_directory = root_;
        return options;
    }

    test::ScratchDir scratch_;
    const std::string root_ = scratch_.root();
    std::string program_;
};

TEST_F(StartUp, UnansweredQuestionsAndBadPathsEndWithExitOneAndWriteNothing) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string err;
    };
    const auto board = make_board(false);
    // A short host directory, so that the whole question fits its box.
    char short_template[] = "/tmp/zelXXXXXX";
    ASSERT_NE(::mkdtemp(short_template), nullptr);
    const std::string short_dir = short_template;
    // A configuration file without the program's section.
    {
        fs::create_directories(fs::path(root_) / "CFG");
        std::FILE* f = std::fopen((fs::path(root_) / "CFG" / "OTHER.INI").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("[Other]\r\nKey=1\r\n", f);
        std::fclose(f);
    }
    const Case cases[] = {
        {"missing file",
         {"c:\\zelmora\\new.ini"},
         "Zelmora - Warning: Missing C:\\ZELMORA\\NEW.INI - Create new?\n"},
        {"missing section",
         {"C:\\CFG\\OTHER.INI"},
         "Zelmora - Warning: C:\\CFG\\OTHER.INI missing configuration section - Create new?\n"},
        // A host path keeps its case: on the host it is part of the name.
        {"host path",
         {short_dir + "/New.ini"},
         "Zelmora - Warning: Missing " + short_dir + "/New.ini - Create new?\n"},
        {"missing drive", {"Q:\\ZELMORA.INI"}, "Zelmora - Error: Invalid .INI file drive: Q:\n"},
        {"missing directory",
         {"C:\\NOPE\\ZELMORA.INI"},
         "Zelmora - Error: Invalid .INI file path: C:\\NOPE\n"},
        {"missing host directory",
         {short_dir + "/Nope/zelmora.ini"},
         "Zelmora - Error: Invalid .INI file path: " + short_dir + "/Nope\n"},
    };
    const auto before = test::read_file((fs::path(root_) / "CFG" / "OTHER.INI").string());
    for (const Case& c : cases) {
        const auto result = run(board, c.args);
        EXPECT_EQ(result.exit_code, 1) << c.what;
        EXPECT_EQ(result.err, c.err) << c.what;
        EXPECT_EQ(result.out, "") << c.what;
    }
    EXPECT_FALSE(fs::exists(fs::path(root_) / "ZELMORA" / "NEW.INI"));
    EXPECT_FALSE(fs::exists(fs::path(root_) / "NOPE"));
    EXPECT_TRUE(fs::is_empty(short_dir));
    fs::remove_all(short_dir);
    EXPECT_FALSE(fs::exists(fs::path(root_) / "PROGRAM" / "ZELMORA.LOG"));
    EXPECT_EQ(test::read_file((fs::path(root_) / "CFG" / "OTHER.INI").string()), before);
}

TEST_F(StartUp, AConfiguredBoardGoesOnQuietly) {
    const auto board = make_board(true);
    const auto result = run(board, {board.ini_path});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "");
}

// Without arguments the configuration is ZELMORA.INI in the current
// directory: found there, the run goes on; elsewhere it is missing.
TEST_F(StartUp, NoArgumentsMeansZelmoraIniInTheCurrentDirectory) {
    const auto board = make_board(true);
    auto run_in = [&](const fs::path& directory) {
        return test::run_without_terminal({"/usr/bin/env", "-C", directory.string(), program_},
                                          {"ZELMORA_DRIVES=" + board.drives});
    };
    const auto found = run_in(board.ini_file.parent_path());
    EXPECT_EQ(found.exit_code, 0);
    EXPECT_EQ(found.err, "");
    EXPECT_EQ(found.out, "");

    const auto missing = run_in(root_);
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_EQ(missing.err, "Zelmora - Warning: Missing ZELMORA.INI - Create new?\n");
    EXPECT_EQ(missing.out, "");
    EXPECT_FALSE(fs::exists(fs::path(root_) / "ZELMORA.INI"));
}

// Headless nobody can complete the configuration in the setup program: a
// nightly job must see the failure and why.
TEST_F(StartUp, ABoardThatCannotBeFoundEndsAHeadlessStartWithExitOne) {
    const auto board = make_board(true, false);
    const auto result = run(board, {board.ini_path});
    // The box's words, then where the board was looked for (beside the
    // program, the current directory, the PATH, C:\TRIBBS) in host paths
    // and the drive map that made them, then why the start ends.
    const std::string box = "Zelmora - Warning: Couldn't init API - check \"System Options\"\n";
    const std::string end =
        "Zelmora - Error: The configuration must be completed in the setup program; "
        "run \"zelmora -S\" at a terminal.\n";
    ASSERT_TRUE(result.err.starts_with(box)) << result.err;
    ASSERT_TRUE(result.err.ends_with(end)) << result.err;
    const std::string sought =
        result.err.substr(box.size(), result.err.size() - box.size() - end.size());
    EXPECT_TRUE(sought.starts_with("Zelmora - Error: SYSDAT2.DAT was not found at " + root_ +
                                   "/PROGRAM/SYSDAT2.DAT, " + root_ + "/SYSDAT2.DAT, "))
        << sought;
    EXPECT_TRUE(sought.ends_with(", " + root_ +
                                 "/TRIBBS/SYSDAT2.DAT (ZELMORA_DRIVES=" + board.drives + ")\n"))
        << sought;
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.out, "");
}

// At the screen the message is shown and the setup program follows.
TEST_F(StartUp, ABoardThatCannotBeFoundLeadsIntoSetupAtTheScreen) {
    const auto board = make_board(true, false);
    test::TerminalSession session({program_, board.ini_path}, session_options(board));
    ASSERT_TRUE(session.wait_for_text("Couldn't init API - check \"System Options\""));
    session.type(" ");
    // The setup program opens on the System Variables panel, where the node
    // main path is set; leaving without saving ends with exit code 0.
    ASSERT_TRUE(session.wait_for_text("System Variables"));
    ASSERT_TRUE(session.wait_for_text("Node 1 Main Path"));
    session.type(test::xterm::esc);
    ASSERT_TRUE(session.wait_until(
        [&] { return session.screen_text().find("System Variables") == std::string::npos; }));
    session.type(test::xterm::alt('c'));  // Cancel
    ASSERT_TRUE(session.wait_for_text("Abandon changes and exit"));
    session.type("y");
    EXPECT_EQ(session.wait_exit(), 0);
}

// At the screen the question waits for an answer; Yes goes on into setup.
TEST_F(StartUp, TheCreateNewQuestionIsAskedInABoxAndYesGoesOn) {
    const auto board = make_board(false);
    test::TerminalSession session({program_, "C:\\ZELMORA\\ZELMORA.INI"}, session_options(board));
    ASSERT_TRUE(session.wait_for_text("Missing C:\\ZELMORA\\ZELMORA.INI - Create new?"));
    EXPECT_TRUE(session.wait_for_text("Zelmora - Warning"));
    session.type("y");
    // Yes goes on into the setup program, where the new configuration is
    // completed; leaving it without saving still ends with exit code 0.
    ASSERT_TRUE(session.wait_for_text("Zelmora v10.0.1.2 - Setup Program"));
    session.type(test::xterm::alt('c'));  // Cancel
    ASSERT_TRUE(session.wait_for_text("Abandon changes and exit"));
    session.type("y");
    EXPECT_EQ(session.wait_exit(), 0);
    EXPECT_FALSE(fs::exists(fs::path(root_) / "ZELMORA" / "ZELMORA.INI"));
}

// Answered No at the screen: nothing is written and the exit code is 1.
TEST_F(StartUp, TheCreateNewQuestionAnsweredNoWritesNothing) {
    const auto board = make_board(false);
    test::TerminalSession session({program_, "C:\\ZELMORA\\ZELMORA.INI"}, session_options(board));
    ASSERT_TRUE(session.wait_for_text("Missing C:\\ZELMORA\\ZELMORA.INI - Create new?"));
    session.type("n");
    EXPECT_EQ(session.wait_exit(), 1);
    EXPECT_TRUE(fs::is_empty(fs::path(root_) / "ZELMORA"));
    EXPECT_FALSE(fs::exists(fs::path(root_) / "PROGRAM" / "ZELMORA.LOG"));
}

}  // namespace
}  // namespace zelmora
