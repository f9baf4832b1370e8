#pragma once
// The setup program as the sysop meets it: the real binary started with -S
// in an 80 x 25 pseudo-terminal over a generated board, and the screen read
// back through a terminal emulator.
//
// The board lies on drive C:; drive D: is the directory of the program
// itself, so the program's directory shows as "D:\" on the screen, as it
// would on a board whose program directory is a mapped drive.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/pc_colours.h"
#include "tests/support/terminal_session.h"
#include "tests/support/xterm_keys.h"
#include "tools/bbs_generator.h"

namespace zelmora::setup_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::TerminalSession;

using test::ansi_colour;

// The text `count` cells long from the 1-based screen cell (column, row).
inline std::string text_at(const TerminalSession& s, int column, int row, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += test::utf8(s.cell(column - 1 + i, row - 1).ch);
    return out;
}

// The PC attribute (background * 16 + foreground) the terminal shows at the
// 1-based cell, -1 where a colour is not one of the sixteen.
inline int attr_at(const TerminalSession& s, int column, int row) {
    const test::ScreenCell c = s.cell(column - 1, row - 1);
    int fg = -1;
    int bg = -1;
    for (int pc = 0; pc < 16; ++pc) {
        if (ansi_colour(pc) == c.foreground) fg = pc;
        if (ansi_colour(pc) == c.background) bg = pc;
    }
    if (fg < 0 || bg < 0) return -1;
    return bg * 16 + fg;
}

// True when every cell of the text at the 1-based cell has the attribute.
inline bool text_in(const TerminalSession& s, int column, int row, std::string_view text,
                    int attr) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text_at(s, column + static_cast<int>(i), row, 1) != std::string(1, text[i]))
            return false;
        if (attr_at(s, column + static_cast<int>(i), row) != attr) return false;
    }
    return true;
}

inline std::string keys_tab(int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += test::xterm::tab;
    return out;
}

// The left arrow cell of each field of the focus ring (1-based).
struct FieldPlace {
    int column;
    int row;
};
inline constexpr FieldPlace ring_fields[] = {
    {22, 7},  {53, 7},  {68, 7},  {22, 9},  {22, 10}, {22, 11},
    {22, 13}, {22, 14}, {22, 15}, {22, 17}, {67, 17}, {22, 18},
};
// The first face column of each button (1-based), on row 21.
inline constexpr int button_faces[] = {7, 20, 32, 50, 62};
inline constexpr int button_face_row = 21;

class SetupSession : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = test::unique_temp_path("setup-screen");
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override {
        session_.reset();
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    // A board with three templates (one each of the logon, expiry and
    // e-mail kinds) and an attachment, all existing.
    static bbsgen::BbsDescription board() {
        bbsgen::BbsDescription d;
        d.today = {2026, 12, 22};
        d.bbs_name = "Night Owl BBS";
        d.sysop_name = "Olga Owl";
        d.conferences = {bbsgen::ConferenceSpec::named("Main Board"),
                         bbsgen::ConferenceSpec::named("Renewals")};
        d.text_files = {
            {"ZELMORA\\EXPIRING.ANS", {"Your subscription ends on @EXPIRES@.", "Renew now!"}},
            {"ZELMORA\\EXPIRED.ANS", {"Your subscription has ended."}},
            {"ZELMORA\\EXPIRING.MSG", {"Dear @FIRST@,", "your subscription runs out soon."}},
            {"ZELMORA\\RENEW.TXT", {"How to renew."}},
        };
        return d;
    }

    // The configuration the board's ZELMORA.INI holds, written as DOS text.
    static std::string standard_ini() {
        return "; Zelmora configuration\r\n"
               "Sysop = Olga Owl\r\n"
               "System = Night Owl BBS\r\n"
               "Pay Level = 30+\r\n"
               "Automated Message Conference = 2 ; the renewals conference\r\n"
               "\r\n"
               "[Zelmora]\r\n"
               "Days Warning = 15\r\n"
               "Language = 0\r\n"
               "Logon Ansi = C:\\ZELMORA\\EXPIRING.ANS\r\n"
               "Expired Ansi = C:\\ZELMORA\\EXPIRED.ANS\r\n"
               "Message = C:\\ZELMORA\\EXPIRING.MSG\r\n"
               "Attachment = C:\\ZELMORA\\RENEW.TXT\r\n"
               "Colour = blue\r\n";
    }

    void write_board(const bbsgen::BbsDescription& description, const std::string& ini) {
        bbs_ = bbsgen::write_bbs(description, root_);
        write_ini(ini);
    }

    void write_ini(const std::string& ini) {
        fs::create_directories(bbs_.ini_file.parent_path());
        std::FILE* f = std::fopen(bbs_.ini_file.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(ini.data(), 1, ini.size(), f);
        std::fclose(f);
    }

    std::string ini_bytes() const { return test::read_file(bbs_.ini_file.string()); }

    // The drive map: the board on C:, the program's own directory on D:.
    std::string drives() const {
        return bbs_.drives + ";D=" + fs::path(ZELMORA_BINARY).parent_path().string();
    }

    // The program at the screen with these arguments, in the board's root.
    // `environment` adds NAME=VALUE entries, e.g. a faked clock.
    TerminalSession& launch(std::vector<std::string> argv,
                            const std::vector<std::string>& environment = {}) {
        test::SessionOptions options;
        options.environment = {"ZELMORA_DRIVES=" + drives()};
        options.environment.insert(options.environment.end(), environment.begin(),
                                   environment.end());
        options.working_directory = root_;
        session_ = std::make_unique<TerminalSession>(std::move(argv), options);
        return *session_;
    }

    // zelmora -S over the board's configuration, until its main screen shows.
    TerminalSession& start(std::vector<std::string> extra = {},
                           const std::vector<std::string>& environment = {}) {
        std::vector<std::string> argv = {ZELMORA_BINARY, bbs_.ini_path, "-S"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        launch(std::move(argv), environment);
        EXPECT_TRUE(session_->wait_for_text("Zelmora v10.0.1.2 - Setup Program"));
        settle();
        return *session_;
    }

    TerminalSession& screen() { return *session_; }

    // Reads output until none has come for a while: a frame the program
    // draws arrives in pieces, and a test that looks at many cells looks at
    // the whole frame.
    void settle() {
        std::size_t before = 0;
        do {
            before = session_->output().size();
            session_->pump_for(60ms);
        } while (session_->output().size() != before);
    }

    // Types keys and waits until `done` holds, then for the rest of the
    // frame, so that the cells the test looks at next are drawn too.
    bool type_until(std::string_view keys, const std::function<bool()>& done,
                    std::chrono::milliseconds timeout = 5s) {
        session_->type(keys);
        if (!session_->wait_until(done, timeout)) return false;
        settle();
        return true;
    }

    // Tabs to the second field and types 20 over its two digits, as a sysop
    // edits Days Warning: true once the field shows the edit.
    bool edit_days_warning_to_20() {
        const std::string keys = std::string(test::xterm::tab) +
                                 std::string(test::xterm::backspace) +
                                 std::string(test::xterm::backspace) + "20";
        return type_until(keys, [&] { return text_in(*session_, 54, 7, "20", 0x1E); });
    }

    // The focus is on the field of the ring with this index: its text cells
    // are yellow and the cursor stands in its row.
    bool field_focused(int index) {
        const FieldPlace& f = ring_fields[index];
        return session_->cursor_visible() && session_->cursor_row() == f.row - 1 &&
               session_->cursor_column() >= f.column &&
               attr_at(*session_, f.column + 1, f.row) == 0x1E;
    }
    // The focus markers stand beside the button (0 Help to 4 Cancel).
    bool button_focused(int index) {
        return text_at(*session_, button_faces[index], button_face_row, 1) == "\u25BA";
    }
    bool stop_focused(int stop) {
        return stop < 12 ? field_focused(stop) : button_focused(stop - 12);
    }

    // Answers the exit question and waits for the end.
    std::optional<int> answer_and_exit(std::string_view answer) {
        session_->type(answer);
        return session_->wait_exit(10s);
    }

    std::string root_;
    bbsgen::GeneratedBbs bbs_;
    std::unique_ptr<TerminalSession> session_;
};

}  // namespace zelmora::setup_test
