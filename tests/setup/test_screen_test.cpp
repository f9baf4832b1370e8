// The setup program's test screen at a real terminal: every check with its
// heading, label, dots and result, for a good board and for the mistakes a
// sysop makes.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/setup/setup_session.h"

namespace zelmora::setup_test {
namespace {

namespace xterm = test::xterm;

enum class Shown { pass, fail, not_applicable };

// The result cells: "Pass" bright green, "Fail" bright red, "N/A" yellow
// with a white slash, all on the window's blue.
bool shows(const TerminalSession& s, int column, int row, Shown result) {
    switch (result) {
        case Shown::pass:
            return text_in(s, column, row, "Pass", 0x1A);
        case Shown::fail:
            return text_in(s, column, row, "Fail", 0x1C);
        case Shown::not_applicable:
            break;
    }
    return text_in(s, column, row, "N", 0x1E) && text_in(s, column + 1, row, "/", 0x1F) &&
           text_in(s, column + 2, row, "A", 0x1E);
}

// Each check: its label, where the label starts, and its result cell.
struct Check {
    const char* label;
    int column;
    int row;
};
const Check node_main{"Node 1 Main Path", 8, 10};
const Check display{"Display Path", 8, 11};
const Check main_work{"Main Work Path", 8, 12};
const Check conference{"Conference", 8, 17};
const Check data_files{"Data file check", 8, 18};
const Check language{"Language", 8, 19};
const Check logon_ansi{"Logon ANSI", 42, 10};
const Check logon_bbs{"Logon @-Code", 42, 11};
const Check logon_rip{"Logon RIP", 42, 12};
const Check expired_ansi{"Expired ANSI", 42, 13};
const Check expired_bbs{"Expired @-Code", 42, 14};
const Check expired_rip{"Expire RIP", 42, 15};
const Check mail_template{"Template file", 42, 20};
const Check attachment{"File Attachment", 42, 21};
const Check* const all_checks[] = {
    &node_main, &display,   &main_work,    &conference,  &data_files,  &language,      &logon_ansi,
    &logon_bbs, &logon_rip, &expired_ansi, &expired_bbs, &expired_rip, &mail_template, &attachment};

// The results start 26 cells after the label.
int result_column(const Check& c) {
    return c.column + 26;
}

using Results = std::map<const Check*, Shown>;

// What the standard board gives: everything there passes, the four empty
// template fields are not applicable.
Results good_board() {
    Results r;
    for (const Check* c : all_checks)
        r[c] = Shown::pass;
    for (const Check* c : {&logon_bbs, &logon_rip, &expired_bbs, &expired_rip})
        r[c] = Shown::not_applicable;
    return r;
}

::testing::AssertionResult shows_results(const TerminalSession& s, const Results& expected) {
    for (const auto& [check, result] : expected) {
        if (!shows(s, result_column(*check), check->row, result)) {
            return ::testing::AssertionFailure()
                   << check->label << " shows '" << text_at(s, result_column(*check), check->row, 4)
                   << "'\n"
                   << s.screen_text();
        }
    }
    return ::testing::AssertionSuccess();
}

using TestScreenAtTheTerminal = SetupSession;

TEST_F(TestScreenAtTheTerminal, AGoodBoardShowsEveryCheckInItsPlace) {
    write_board(board(), standard_ini());
    TerminalSession& s = start();
    ASSERT_TRUE(type_until(xterm::alt('t'), [&] {
        return shows(s, result_column(attachment), attachment.row, Shown::pass);
    })) << s.screen_text();
    settle();
    EXPECT_TRUE(shows_results(s, good_board()));

    // Labels in white, dots in bright blue up to the result.
    for (const Check* c : all_checks) {
        const std::string label = c->label;
        EXPECT_TRUE(text_in(s, c->column, c->row, label, 0x1F)) << label;
        const int dots = 26 - static_cast<int>(label.size());
        EXPECT_TRUE(text_in(s, c->column + static_cast<int>(label.size()), c->row,
                            std::string(static_cast<std::size_t>(dots), '.'), 0x19))
            << label;
    }
    // The four headings are raised buttons.
    EXPECT_TRUE(text_in(s, 8, 8, "    Paths    ", 0x70));
    EXPECT_TRUE(text_in(s, 8, 15, "Miscellaneous", 0x70));
    EXPECT_TRUE(text_in(s, 42, 8, "Bulletin Files", 0x70));
    EXPECT_TRUE(text_in(s, 42, 18, " E-Mail Files ", 0x70));
    EXPECT_EQ(text_at(s, 8, 7, 1), "\u2584");
    EXPECT_FALSE(s.cursor_visible());

    // Any key puts the main screen back, the focus where it was.
    ASSERT_TRUE(type_until("x", [&] { return field_focused(0); })) << s.screen_text();
    settle();
    EXPECT_EQ(s.screen_text().find("Data file check"), std::string::npos);
    EXPECT_TRUE(text_in(s, 4, 13, "   Expiry (Ansi):", 0x17));
    EXPECT_TRUE(text_in(s, 23, 13, "C:\\ZELMORA\\EXPIRED.ANS", 0x1F));
    EXPECT_TRUE(text_in(s, 23, 7, "30", 0x1E));
}

TEST_F(TestScreenAtTheTerminal, MistakesShowFailAndWhatDoesNotApply) {
    struct Case {
        const char* name;
        std::string keys;  // typed on the main screen before Alt-T
        Results changed;
    };
    const std::string ctrl_y = "\x19";
    const Case cases[] = {
        {"missing node path",
         std::string(xterm::alt('s')) + keys_tab(2) + ctrl_y + "C:\\NOWHERE" +
             std::string(xterm::esc),
         {{&node_main, Shown::fail},
          {&display, Shown::fail},
          {&main_work, Shown::fail},
          {&data_files, Shown::fail}}},
        {"missing template",
         keys_tab(3) + ctrl_y + "C:\\ZELMORA\\GONE.ANS",
         {{&logon_ansi, Shown::fail}}},
        {"template names a directory",
         keys_tab(6) + ctrl_y + "C:\\ZELMORA",
         {{&expired_ansi, Shown::fail}}},
        {"empty e-mail template",
         keys_tab(9) + ctrl_y,
         {{&mail_template, Shown::not_applicable},
          {&attachment, Shown::not_applicable},
          {&conference, Shown::not_applicable}}},
        {"conference the board does not have",
         keys_tab(10) + std::string(xterm::backspace) + "3",
         {{&conference, Shown::fail}}},
        {"language the board does not have",
         keys_tab(2) + std::string(xterm::backspace) + "3",
         {{&language, Shown::fail}}},
    };
    write_board(board(), standard_ini());
    // Every case in a terminal of its own, all at once.
    std::vector<std::unique_ptr<TerminalSession>> sessions;
    for (const Case& c : cases) {
        start();
        sessions.push_back(std::move(session_));
        sessions.back()->type(c.keys);
        sessions.back()->type(xterm::alt('t'));
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        TerminalSession& s = *sessions[i];
        Results expected = good_board();
        for (const auto& [check, result] : cases[i].changed)
            expected[check] = result;
        // The attachment's result is the last one written.
        ASSERT_TRUE(s.wait_until([&] {
            return s.screen_text().find("Data file check") != std::string::npos &&
                   shows(s, result_column(attachment), attachment.row, expected[&attachment]);
        })) << cases[i].name
            << "\n"
            << s.screen_text();
        session_ = std::move(sessions[i]);
        settle();
        EXPECT_TRUE(shows_results(s, expected)) << cases[i].name;
        sessions[i] = std::move(session_);
    }
}

// A node file damaged since the start: the check says why and fails, and
// the sysop keeps his setup screen and its edits.
TEST_F(TestScreenAtTheTerminal, ADamagedDataFileFailsTheCheckWithoutEndingSetup) {
    write_board(board(), standard_ini());
    TerminalSession& s = start();
    fs::resize_file(bbs_.node_dir / "SYSDAT2.DAT", 0);
    s.type(xterm::alt('t'));
    ASSERT_TRUE(s.wait_for_text("Possibly Corrupted Data File: C:\\TRIBBS\\SYSDAT2.DAT"))
        << s.screen_text();
    EXPECT_TRUE(s.wait_for_text("Zelmora - Error"));
    s.type(" ");
    ASSERT_TRUE(s.wait_until([&] {
        return shows(s, result_column(attachment), attachment.row, Shown::pass);
    })) << s.screen_text();
    settle();
    Results expected = good_board();
    expected[&data_files] = Shown::fail;
    EXPECT_TRUE(shows_results(s, expected));

    ASSERT_TRUE(type_until(" ", [&] { return field_focused(0); }));
    EXPECT_FALSE(s.wait_exit(100ms).has_value());
    s.type(xterm::alt('c'));
    ASSERT_TRUE(s.wait_for_text("Abandon changes and exit"));
    EXPECT_EQ(answer_and_exit("y"), 0);
}

}  // namespace
}  // namespace zelmora::setup_test
