// Yes/No questions answered at a real terminal: this test program runs itself
// in a pseudo-terminal as the program that asks, and types the keys.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/faked_clock.h"
#include "tests/support/pc_colours.h"
#include "tests/support/terminal_session.h"
#include "tests/support/xterm_keys.h"
#include "ui/colour_scheme.h"
#include "ui/message_box.h"

namespace zelmora {
namespace {

using namespace std::chrono_literals;
using test::TerminalSession;

// Set in the copy of this program that asks: the question's time-out.
constexpr const char* child_variable = "ZEL_ASK_CHILD";
constexpr int exit_no = 10;
constexpr int exit_yes = 11;

// In the asking copy, asks before any test runs and ends with the answer.
class AskingChild : public ::testing::Environment {
  public:
    void SetUp() override {
        const char* seconds = std::getenv(child_variable);
        if (seconds == nullptr) return;
        set_startup_colour_scheme();
        MessageBox box;
        box.set_title("Zelmora - Keyboard timeout");
        box.set_message("Are you awake?");
        std::exit(box.ask(std::atoi(seconds)) ? exit_yes : exit_no);
    }
};
::testing::Environment* const asking_child = ::testing::AddGlobalTestEnvironment(new AskingChild);

// The asking copy's clock runs ten times as fast: a 1-second question takes
// a tenth of a second here (the real wait of this kind is the keyboard
// test's).
std::unique_ptr<TerminalSession> start_asking(int seconds) {
    test::SessionOptions options;
    options.environment = test::faked_clock("+0 x10");
    options.environment.push_back(std::string(child_variable) + "=" + std::to_string(seconds));
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // Any one cheap test: the asking copy ends before running it.
    return std::make_unique<TerminalSession>(
        std::vector<std::string>{self,
                                 "--gtest_filter=MenuItem.HotKeyKeyCodeAndLengthComeFromTheLabel"},
        options);
}

// The 36-wide question box sits at column 20, row 7 (0-based); the faces of
// its buttons are on row 12, Yes from column 22 and No from column 44.
constexpr int button_row = 12;
constexpr int yes_column = 22;
constexpr int no_column = 44;

// The left focus marker, light red on red, at the face's first column.
bool focus_on(const TerminalSession& s, int column) {
    const test::ScreenCell c = s.cell(column, button_row);
    return c.ch == U'\u25BA' && c.foreground == test::ansi_colour(0x0C) &&
           c.background == test::ansi_colour(0x04);
}

TEST(AskAtTheTerminal, KeysDecideTheAnswer) {
    struct Case {
        std::vector<std::string> keys;
        int exit_code;
        const char* name;
    };
    const Case cases[] = {
        {{std::string(test::xterm::enter)}, exit_yes, "Enter"},
        {{std::string(test::xterm::tab), std::string(test::xterm::enter)}, exit_no, "Tab Enter"},
        {{std::string(test::xterm::shift_tab), std::string(test::xterm::tab),
          std::string(test::xterm::enter)},
         exit_yes,
         "Shift-Tab Tab Enter"},
        {{std::string(test::xterm::end), std::string(test::xterm::enter)}, exit_no, "End Enter"},
        {{std::string(test::xterm::right), std::string(test::xterm::home),
          std::string(test::xterm::enter)},
         exit_yes,
         "Right Home Enter"},
        {{std::string(test::xterm::page_down), std::string(test::xterm::enter)},
         exit_no,
         "Page Down Enter"},
        {{"y"}, exit_yes, "y"},
        {{"\x1bn"}, exit_no, "Alt+N"},
        {{"\x1by"}, exit_yes, "Alt+Y"},
        {{std::string(test::xterm::esc)}, exit_no, "Esc"},
        // F1 means nothing here: the question waits for a real answer.
        {{"\x1bOP", "y"}, exit_yes, "F1 y"},
        {{"q", "Y"}, exit_yes, "q Y"},
    };
    // Every question runs at once in its own terminal, so that the flashes of
    // the answers overlap.
    std::vector<std::unique_ptr<TerminalSession>> sessions;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        sessions.push_back(start_asking(20));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        TerminalSession& session = *sessions[i];
        ASSERT_TRUE(session.wait_for_text("Are you awake?")) << cases[i].name;
        ASSERT_TRUE(session.wait_until([&] { return focus_on(session, yes_column); }))
            << cases[i].name;
        for (const std::string& key : cases[i].keys) {
            session.type(key);
            session.pump_for(20ms);
        }
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(sessions[i]->wait_exit(5s), cases[i].exit_code) << cases[i].name;
    }
}

TEST(AskAtTheTerminal, FocusMovesWithTabAndTheArrows) {
    auto session = start_asking(20);
    ASSERT_TRUE(session->wait_for_text("Are you awake?"));
    ASSERT_TRUE(session->wait_until([&] { return focus_on(*session, yes_column); }));
    EXPECT_EQ(session->cell(no_column, button_row).ch, U' ');
    session->type(test::xterm::tab);
    EXPECT_TRUE(session->wait_until([&] { return focus_on(*session, no_column); }));
    EXPECT_EQ(session->cell(yes_column, button_row).ch, U' ');
    session->type(test::xterm::left);
    EXPECT_TRUE(session->wait_until([&] { return focus_on(*session, yes_column); }));
    session->type("n");
    EXPECT_EQ(session->wait_exit(5s), exit_no);
}

TEST(AskAtTheTerminal, NoKeyForTheWholeTimeOutAnswersNoWithNoFlashed) {
    const auto start = std::chrono::steady_clock::now();
    auto session = start_asking(1);
    ASSERT_TRUE(session->wait_for_text("Are you awake?"));
    // Pressed, the No button's face starts one column to the right.
    EXPECT_TRUE(session->wait_until([&] { return focus_on(*session, no_column + 1); }, 5s));
    EXPECT_EQ(session->wait_exit(5s), exit_no);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);
}

TEST(AskAtTheTerminal, AfterTheFirstKeyThereIsNoTimeOut) {
    // Three seconds of its clock for the first key, 0.3 s here: a shorter
    // question could time out before a loaded machine delivers the Tab.
    auto session = start_asking(3);
    ASSERT_TRUE(session->wait_for_text("Are you awake?"));
    session->type(test::xterm::tab);
    ASSERT_TRUE(session->wait_until([&] { return focus_on(*session, no_column); }));
    // Well past the three-second time-out (6 s of its clock) the question
    // is still open.
    session->pump_for(600ms);
    EXPECT_FALSE(session->wait_exit(0ms).has_value());
    EXPECT_TRUE(focus_on(*session, no_column));
    session->type(test::xterm::tab);
    session->type(test::xterm::enter);
    EXPECT_EQ(session->wait_exit(5s), exit_yes);
}

}  // namespace
}  // namespace zelmora
