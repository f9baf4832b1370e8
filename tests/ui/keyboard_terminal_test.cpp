// Keys end to end: typed into a pseudo-terminal as xterm sends them, read by
// the screen probe through read_key and wait_key_timeout.

#include <signal.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/alt_keys.h"
#include "tests/support/terminal_session.h"
#include "tests/support/xterm_keys.h"

namespace zelmora::test {
namespace {

struct TypedKey {
    std::string name;
    std::string bytes;
    int code;
};

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

// Types each key into a probe that reads them all, and checks what it read.
// The probe's log says when a key has been read: the screen may show a
// report half drawn.
void expect_keys(const std::vector<TypedKey>& keys) {
    const TempFile log_file("keys.log");
    const std::string& log = log_file.path();
    TerminalSession session(
        {screen_probe_path(), "--log=" + log, "ready", "keys:" + std::to_string(keys.size())});
    ASSERT_TRUE(session.wait_for_text("ready"));
    for (std::size_t i = 0; i < keys.size(); ++i) {
        session.type(keys[i].bytes);
        std::vector<std::string> lines;
        ASSERT_TRUE(session.wait_until([&] {
            lines = lines_of(read_file(log));
            return lines.size() >= i + 2;
        })) << keys[i].name
            << " was not read";
        EXPECT_EQ(lines[i + 1], "k" + std::to_string(i + 1) + "=" + std::to_string(keys[i].code))
            << keys[i].name;
    }
    EXPECT_EQ(session.wait_exit(), 0);
}

TEST(KeyboardTerminal, KeysTypedBeforeRawModeCountAsWhatWasTyped) {
    // Typed while the program starts, in the terminal's cooked mode, which
    // turns Enter into a line feed; the console starts with the first key wait.
    const TempFile log_file("typed-ahead.log");
    const std::string& log = log_file.path();
    TerminalSession session(
        {screen_probe_path(), "--log=" + log, "pause:400", "keys:2", "wait:5", "ready", "keys:1"});
    session.type("y\r");
    std::vector<std::string> lines;
    ASSERT_TRUE(session.wait_until([&] {
        lines = lines_of(read_file(log));
        return lines.size() >= 2;
    }));
    EXPECT_EQ(lines[0], "k1=121");
    EXPECT_EQ(lines[1], "k2=13");  // Enter, not Ctrl-J
    // Once in raw mode, a line feed is Ctrl-J again: it answers the question
    // with 10 (a key, so at once, not after the 5 seconds).
    session.type("\n");
    ASSERT_TRUE(session.wait_for_text("ready"));
    lines = lines_of(read_file(log));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[2].substr(0, lines[2].find(' ')), "wait=10");
    session.type("x");
    EXPECT_EQ(session.wait_exit(), 0);
    std::remove(log.c_str());
}

TEST(KeyboardTerminal, ReadsTheKeysOfTheTableAsXtermSendsThem) {
    using namespace xterm;
    std::vector<TypedKey> keys = {
        {"a", "a", 97},
        {"Z", "Z", 90},
        {"blank", " ", 32},
        {"e acute (UTF-8)", "\xc3\xa9", 130},
        {"Enter", std::string(enter), 13},
        {"Ctrl-J", std::string(ctrl_j), 10},
        {"Backspace", std::string(backspace), 8},
        {"Ctrl-H", "\x08", 8},
        {"Tab", std::string(tab), 9},
        {"Shift-Tab", std::string(shift_tab), 271},
        {"Up", std::string(up), 328},
        {"Down", std::string(down), 336},
        {"Left", std::string(left), 331},
        {"Right", std::string(right), 333},
        {"Home", std::string(home), 327},
        {"End", std::string(end), 335},
        {"Page Up", std::string(page_up), 329},
        {"Page Down", std::string(page_down), 337},
        {"Ins", std::string(insert), 338},
        {"Del", std::string(del), 339},
        {"Ctrl-Left", std::string(ctrl_left), 371},
        {"Ctrl-Right", std::string(ctrl_right), 372},
        {"Ctrl-Home", std::string(ctrl_home), 375},
        {"Ctrl-End", std::string(ctrl_end), 373},
        // The cursor keys in xterm's application mode, and with Shift.
        {"Up (application)", "\x1bOA", 328},
        {"Left (application)", "\x1bOD", 331},
        {"Home (application)", "\x1bOH", 327},
        {"End (application)", "\x1bOF", 335},
        {"Shift-Left", "\x1b[1;2D", 331},
        {"Ctrl-T", "\x14", 20},
        {"Ctrl-Y", "\x19", 25},
    };
    for (int n = 1; n <= 10; ++n) {
        keys.push_back({"F" + std::to_string(n), function_key(n), 314 + n});
    }
    expect_keys(keys);
}

TEST(KeyboardTerminal, AltWithEveryLetterAndDigitGivesItsAltCode) {
    const std::string letters = "abcdefghijklmnopqrstuvwxyz";
    std::vector<TypedKey> keys;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        keys.push_back(
            {std::string("Alt-") + letters[i], xterm::alt(letters[i]), test::alt_letter_codes[i]});
        const char upper = static_cast<char>(letters[i] - 'a' + 'A');
        keys.push_back({std::string("Alt-") + upper, xterm::alt(upper), test::alt_letter_codes[i]});
    }
    for (int d = 0; d < 10; ++d) {
        const char digit = static_cast<char>('0' + d);
        keys.push_back({std::string("Alt-") + digit, xterm::alt(digit), test::alt_digit_codes[d]});
    }
    expect_keys(keys);
}

TEST(KeyboardTerminal, ALoneEscIsEscAndEscBeforeAnotherKeyLosesNothing) {
    expect_keys({
        {"Esc", "\x1b", 27},
        {"Esc", "\x1b", 27},
        // Alt with a key that has no Alt code is no key at all: neither Esc
        // nor the key itself, so the key read is the one typed after it.
        {"Alt-minus", "\x1b-q", 'q'},
        {"Alt-Enter", "\x1b\rz", 'z'},
        {"Alt-Space", "\x1b 1", '1'},
    });
}

TEST(KeyboardTerminal, CtrlCIsEscAndTheProgramGoesOn) {
    TerminalSession session({screen_probe_path(), "ready", "keys:1", "keys:1", "keys:1"});
    ASSERT_TRUE(session.wait_for_text("ready"));
    session.type(xterm::ctrl_c);
    ASSERT_TRUE(session.wait_for_text("k1=27"));
    session.type("q");
    ASSERT_TRUE(session.wait_for_text("k1=113"));
    session.type("x");
    EXPECT_EQ(session.wait_exit(), 0);
}

TEST(KeyboardTerminal, SigintPushesEscUnlessAKeyIsAlreadyPushedBack) {
    const TempFile log_file("sigint.log");
    const std::string& log = log_file.path();
    TerminalSession session({screen_probe_path(), "--log=" + log, "ready", "keys:1", "push:78",
                             "pause:500", "keys:2", "keys:1"});
    ASSERT_TRUE(session.wait_for_text("ready"));
    // In a key wait: Esc arrives at once. With 78 in the slot (during the
    // pause) the next one is dropped: 78 is read, then the typed key.
    session.send_signal(SIGINT);
    ASSERT_TRUE(session.wait_for_text("push=78"));
    session.send_signal(SIGINT);
    ASSERT_TRUE(session.wait_for_text("k1=78"));
    session.type("z");
    ASSERT_TRUE(session.wait_for_text("k2=122"));
    session.type("x");
    EXPECT_EQ(session.wait_exit(), 0);
    EXPECT_EQ(read_file(log), "ready\nk1=27\npush=78\nk1=78\nk2=122\nk1=120\n");
}

TEST(KeyboardTerminal, WaitWithoutAKeyEndsAfterFourToFiveSecondsAtRest) {
    TerminalSession session({screen_probe_path(), "ready", "wait:5", "keys:1"});
    ASSERT_TRUE(session.wait_for_text("ready"));
    ASSERT_TRUE(session.wait_for_text("wait=", 8s));
    const std::string line = session.row_text(24);
    const int key = std::atoi(line.c_str() + line.find("wait=") + 5);
    const int ms = std::atoi(line.c_str() + line.find("ms=") + 3);
    const int cpu = std::atoi(line.c_str() + line.find("cpu=") + 4);
    EXPECT_EQ(key, 0);
    EXPECT_GE(ms, 4000);
    EXPECT_LE(ms, 5100);
    // Blocked in poll: a few wake-ups a second, no spinning.
    EXPECT_LT(cpu, 100);
    session.type("x");
    EXPECT_EQ(session.wait_exit(), 0);
}

TEST(KeyboardTerminal, AnEscTypedJustBeforeTheTimeRunsOutIsTheAnswer) {
    // The Esc comes in during the pause; the wait that then reads it is
    // shorter than the pause that tells a lone Esc from a sequence. It was
    // typed in time, so it answers this wait rather than the next one.
    const TempFile log_file("late_esc.log");
    const std::string& log = log_file.path();
    TerminalSession session(
        {screen_probe_path(), "--log=" + log, "ready", "pause:300", "console:20", "keys:1"});
    ASSERT_TRUE(session.wait_for_text("ready"));
    session.type(xterm::esc);
    ASSERT_TRUE(session.wait_for_text("console="));
    session.type("x");
    EXPECT_EQ(session.wait_exit(), 0);
    EXPECT_EQ(read_file(log), "ready\nconsole=27\nk1=120\n");
}

// The milliseconds of a "wait=<key> ms=<n> cpu=<n>" report.
int reported_ms(const std::string& line) {
    return std::atoi(line.c_str() + line.find("ms=") + 3);
}

TEST(KeyboardTerminal, WaitAnswersAtOnceWithAKeyOrNoTime) {
    const TempFile log_file("wait.log");
    const std::string& log = log_file.path();
    TerminalSession session({screen_probe_path(), "--log=" + log, "wait:0", "push:78", "wait:5",
                             "keys:1", "wait:9", "keys:1"});
    ASSERT_TRUE(session.wait_for_text("wait=78"));
    session.type("y");
    ASSERT_TRUE(session.wait_for_text("k1=121"));
    // A key typed during the wait is returned, not the time-out.
    session.type("\x1b[A");
    ASSERT_TRUE(session.wait_for_text("wait=328"));
    session.type("x");
    EXPECT_EQ(session.wait_exit(), 0);

    const std::vector<std::string> lines = lines_of(read_file(log));
    ASSERT_EQ(lines.size(), 6u);
    // No time: 0 at once, without looking at the keyboard.
    EXPECT_TRUE(lines[0].starts_with("wait=0 ")) << lines[0];
    EXPECT_LT(reported_ms(lines[0]), 50);
    EXPECT_EQ(lines[1], "push=78");
    // A pushed-back key: at once.
    EXPECT_TRUE(lines[2].starts_with("wait=78 ")) << lines[2];
    EXPECT_LT(reported_ms(lines[2]), 50);
    EXPECT_EQ(lines[3], "k1=121");
    EXPECT_TRUE(lines[4].starts_with("wait=328 ")) << lines[4];
    EXPECT_EQ(lines[5], "k1=120");
}

}  // namespace
}  // namespace zelmora::test
