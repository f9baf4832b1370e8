// The renderer end to end: the screen probe draws into video memory in a
// pseudo-terminal, and libvterm shows what a sysop's terminal would.

#include <signal.h>
#include <termios.h>

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/pc_colours.h"
#include "tests/support/terminal_session.h"

namespace zelmora::test {
namespace {

// The terminal's colours by name, as xterm numbers them.
enum Xterm { Black, Red, Green, Yellow, Blue, Magenta, Cyan, White };

// Code page 437 as it looks, 64 bytes a row.
const char* const glyph_rows[4] = {
    " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼ !\"#$%&'()*+,-./0123456789:;<=>?",
    "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~⌂",
    "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐",
    "└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0",
};

std::vector<std::string> probe(std::vector<std::string> steps) {
    steps.insert(steps.begin(), screen_probe_path());
    return steps;
}

// `count` cells of a row from column `from`, as the terminal shows them.
std::u32string cells(TerminalSession& session, int row, int from, int count) {
    std::u32string out;
    for (int x = from; x < from + count; ++x)
        out.push_back(session.cell(x, row).ch);
    return out;
}

TEST(TerminalRenderer, ShowsEveryCodePage437ByteAsItsGlyph) {
    TerminalSession session(probe({"table", "ready", "keys:1"}));
    ASSERT_TRUE(session.wait_for_text("ready"));
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(session.row_text(row).substr(0, std::string(glyph_rows[row]).size()),
                  glyph_rows[row])
            << "row " << row;
    }
    // Nothing of the control range reached the terminal as a control: the
    // rest of each row is still blank and the table starts at column 1.
    EXPECT_EQ(session.cell(64, 0).ch, U' ');
    session.type("x");
    EXPECT_EQ(session.wait_exit(), 0);
}

// A terminal whose locale cannot encode the glyphs (LANG=C) still gets its
// frames: lines and corners come from the terminal's own alternate character
// set, each in its column, and what the set lacks is one ASCII character.
TEST(TerminalRenderer, DrawsFramesFromTheAlternateCharacterSetWithoutUtf8) {
    for (const char* term : {"xterm", "linux"}) {
        SessionOptions options;
        options.term = term;
        options.environment = {"LANG=C", "LC_ALL=C"};
        TerminalSession session(probe({"table", "ready", "keys:1"}), options);
        ASSERT_TRUE(session.wait_for_text("ready")) << term;
        // The box-drawing bytes B3h-BFh (row 2 from column 51) and C0h-DAh
        // (row 3 from column 0), double strokes drawn single.
        EXPECT_EQ(cells(session, 2, 51, 13), U"│┤┤┤┐┐┤│┐┘┘┘┐") << term;
        EXPECT_EQ(cells(session, 3, 0, 26), U"└┴┬├─┼├├└┌┴┬├─┼┴┴┬┬└└┌┌┼┼┘") << term;
        EXPECT_EQ(cells(session, 3, 26, 1), U"┌") << term;
        // Nothing shifted: the byte after the last frame piece is in its column.
        EXPECT_NE(session.cell(27, 3).ch, U' ') << term;
        EXPECT_EQ(session.cell(64, 2).ch, U' ') << term;
        session.type("x");
        EXPECT_EQ(session.wait_exit(), 0);
    }
}

TEST(TerminalRenderer, ShowsEveryAttributeAsItsPairOfColoursWith256Colours) {
    TerminalSession session(probe({"table", "ready", "keys:1"}));
    ASSERT_TRUE(session.wait_for_text("ready"));
    for (int attr = 0; attr < 256; ++attr) {
        const ScreenCell cell = session.cell(attr % 64, 5 + attr / 64);
        SCOPED_TRACE("attribute " + std::to_string(attr));
        EXPECT_EQ(cell.ch, U'A');
        EXPECT_EQ(cell.foreground, ansi_colour(attr & 15));
        // Bit 7 gives the bright background.
        EXPECT_EQ(cell.background, ansi_colour(attr >> 4));
        EXPECT_FALSE(cell.bold);
        EXPECT_FALSE(cell.reverse);
    }
    session.type("x");
    EXPECT_EQ(session.wait_exit(), 0);
}

TEST(TerminalRenderer, ShowsBrightForegroundsByBoldWithEightColours) {
    SessionOptions options;
    options.term = "xterm";
    TerminalSession session(probe({"table", "ready", "keys:1"}), options);
    ASSERT_TRUE(session.wait_for_text("ready"));
    for (int attr = 0; attr < 128; ++attr) {
        const ScreenCell cell = session.cell(attr % 64, 5 + attr / 64);
        SCOPED_TRACE("attribute " + std::to_string(attr));
        EXPECT_EQ(cell.background, ansi_colour(attr >> 4));
        if ((attr & 7) == 0 && (attr >> 4) == 0) {
            // Black on black has no pair of its own: it is grey on black,
            // and the invisible character is a blank.
            EXPECT_EQ(cell.foreground, White);
            EXPECT_FALSE(cell.bold);
            EXPECT_EQ(cell.ch, attr == 0 ? U' ' : U'A');
            continue;
        }
        if ((attr & 8) && (attr & 7) == (attr >> 4)) {
            // A bright colour on its own dim half (the boxes' white on light
            // grey, 7Fh) would vanish, bold not brightening here: black.
            EXPECT_EQ(cell.ch, U'A');
            EXPECT_EQ(cell.foreground, Black);
            EXPECT_TRUE(cell.bold);
            continue;
        }
        EXPECT_EQ(cell.ch, U'A');
        EXPECT_EQ(cell.foreground, ansi_colour(attr & 7));
        EXPECT_EQ(cell.bold, (attr & 8) != 0);
    }
    session.type("x");
    EXPECT_EQ(session.wait_exit(), 0);
}

TEST(TerminalRenderer, UsesTheAlternateScreenAndRestoresTheTerminalAtTheEnd) {
    TerminalSession session(probe({"cursor:hide", "ready", "keys:1"}));
    ASSERT_TRUE(session.wait_for_text("ready"));
    EXPECT_TRUE(session.alternate_screen());
    EXPECT_FALSE(session.cursor_visible());
    EXPECT_FALSE(session.modes().c_lflag & ECHO);
    session.type("x");
    ASSERT_EQ(session.wait_exit(), 0);
    EXPECT_FALSE(session.alternate_screen());
    EXPECT_TRUE(session.cursor_visible());
    EXPECT_TRUE(session.modes().c_lflag & ECHO);
    EXPECT_TRUE(session.modes().c_lflag & ICANON);
}

struct WayOut {
    const char* name;
    std::vector<std::string> steps;
    int signal;  // sent once the probe shows "ready"; 0: a key is typed instead
    int exit_code;
};

void PrintTo(const WayOut& w, std::ostream* os) {
    *os << w.name;
}

class TerminalRestored : public testing::TestWithParam<WayOut> {};

TEST_P(TerminalRestored, OnEveryWayOut) {
    const WayOut& way = GetParam();
    TerminalSession session(probe(way.steps));
    ASSERT_TRUE(session.wait_for_text("ready"));
    ASSERT_TRUE(session.alternate_screen());
    if (way.signal) {
        session.send_signal(way.signal);
    } else {
        session.type("x");
    }
    const auto code = session.wait_exit();
    ASSERT_TRUE(code.has_value());
    if (way.exit_code >= 0) {
        EXPECT_EQ(*code, way.exit_code);
    } else {
        EXPECT_NE(*code, 0);  // a crash: the code depends on the build
    }
    EXPECT_FALSE(session.alternate_screen());
    EXPECT_TRUE(session.cursor_visible());
    EXPECT_TRUE(session.modes().c_lflag & ECHO);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, TerminalRestored,
    testing::Values(WayOut{"TermDuringKeyWait", {"cursor:hide", "ready", "keys:1"}, SIGTERM, 1},
                    WayOut{"HupDuringKeyWait", {"cursor:hide", "ready", "keys:1"}, SIGHUP, 1},
                    WayOut{"TermDuringWork", {"cursor:hide", "ready", "work"}, SIGTERM, 1},
                    WayOut{"FatalError", {"cursor:hide", "ready", "keys:1", "fatal"}, 0, 1},
                    WayOut{"CrashSignal", {"cursor:hide", "ready", "keys:1"}, SIGSEGV, -1},
                    // Sent from outside (Ctrl-\ is a key in raw mode): it
                    // ends the program with a core dump like a crash.
                    WayOut{"QuitSignal", {"cursor:hide", "ready", "keys:1"}, SIGQUIT, -1}),
    [](const testing::TestParamInfo<WayOut>& test) { return test.param.name; });

struct EndingSignal {
    const char* name;
    int signal;  // 0: SIGRTMIN, -1: SIGRTMAX (not constants)
};

void PrintTo(const EndingSignal& s, std::ostream* os) {
    *os << s.name;
}

class TerminalRestoredAfter : public testing::TestWithParam<EndingSignal> {};

// Every signal that ends the program by default still ends it, by that very
// signal, but only after the terminal is put back.
TEST_P(TerminalRestoredAfter, ASignalThatEndsTheProgram) {
    int sig = GetParam().signal;
    if (sig == 0) sig = SIGRTMIN;
    if (sig == -1) sig = SIGRTMAX;
    TerminalSession session(probe({"cursor:hide", "ready", "keys:1"}));
    ASSERT_TRUE(session.wait_for_text("ready"));
    ASSERT_TRUE(session.alternate_screen());
    session.send_signal(sig);
    EXPECT_EQ(session.wait_exit(), 128 + sig);
    EXPECT_FALSE(session.alternate_screen());
    EXPECT_TRUE(session.cursor_visible());
    EXPECT_TRUE(session.modes().c_lflag & ECHO);
    EXPECT_TRUE(session.modes().c_lflag & ICANON);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, TerminalRestoredAfter,
    testing::Values(EndingSignal{"USR1", SIGUSR1}, EndingSignal{"USR2", SIGUSR2},
                    EndingSignal{"ALRM", SIGALRM}, EndingSignal{"VTALRM", SIGVTALRM},
                    EndingSignal{"PROF", SIGPROF}, EndingSignal{"POLL", SIGPOLL},
                    EndingSignal{"PWR", SIGPWR}, EndingSignal{"STKFLT", SIGSTKFLT},
                    EndingSignal{"XCPU", SIGXCPU}, EndingSignal{"XFSZ", SIGXFSZ},
                    EndingSignal{"RTMIN", 0}, EndingSignal{"RTMAX", -1}),
    [](const testing::TestParamInfo<EndingSignal>& test) { return std::string(test.param.name); });

TEST(TerminalRenderer, WorkingLoopFinishesItsRecordOnStopRequest) {
    TerminalSession session(probe({"ready", "work"}));
    ASSERT_TRUE(session.wait_for_text("ready"));
    session.send_signal(SIGTERM);
    EXPECT_EQ(session.wait_exit(), 1);
    // The loop saw the request and said so before the program ended.
    EXPECT_NE(session.output().find("stopping"), std::string::npos);
}

TEST(TerminalRenderer, PlacesTheCursorWhereTheProgramPutIt) {
    TerminalSession session(probe({"cursor:show", "at:10:5", "ready", "keys:1", "cursor:hide",
                                   "text:0:0:07:hidden", "ready", "keys:1"}));
    ASSERT_TRUE(session.wait_for_text("ready"));
    EXPECT_TRUE(session.cursor_visible());
    EXPECT_EQ(session.cursor_column(), 9);
    EXPECT_EQ(session.cursor_row(), 4);
    session.type("x");
    ASSERT_TRUE(session.wait_for_text("hidden"));
    EXPECT_FALSE(session.cursor_visible());
    session.type("x");
    EXPECT_EQ(session.wait_exit(), 0);
}

TEST(TerminalRenderer, SendsOnlyTheCellsThatChanged) {
    TerminalSession session(
        probe({"table", "ready", "keys:1", "text:70:20:1F:Z", "ready", "keys:1"}));
    ASSERT_TRUE(session.wait_for_text("ready"));
    session.pump_for(std::chrono::milliseconds(100));
    const std::size_t before = session.output().size();
    session.type("x");
    ASSERT_TRUE(session.wait_until([&] { return session.cell(70, 20).ch == U'Z'; }));
    ASSERT_TRUE(session.wait_for_text("ready"));
    // Two small changes ("k1=120" then "ready" on row 25, and one cell): far
    // less than the table of 500 cells would take to draw again.
    EXPECT_LT(session.output().size() - before, 200u);
    EXPECT_EQ(session.cell(70, 20).foreground, 15);
    EXPECT_EQ(session.cell(70, 20).background, Blue);
    session.type("x");
    EXPECT_EQ(session.wait_exit(), 0);
}

// Drawing put off until the cells are used is in the frame a key wait draws,
// though nothing touched the cells before it.
TEST(TerminalRenderer, AFrameShowsDrawingPutOff) {
    TerminalSession session(probe({"later:5:6:1F:put off", "keys:1"}));
    ASSERT_TRUE(session.wait_until([&] { return session.row_text(6).substr(5, 7) == "put off"; }));
    EXPECT_EQ(session.cell(5, 6).background, Blue);
    session.type("x");
    EXPECT_EQ(session.wait_exit(), 0);
}

// The write system calls a process has made so far (syscw of /proc/PID/io).
long write_calls(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string key;
    long value = -1;
    while (io >> key >> value) {
        if (key == "syscw:") return value;
    }
    return -1;
}

// A frame reaches the terminal in one write (two when it is larger than the
// output buffer), not in a write for every place the cursor moves to: each
// write is a wake-up for whatever reads the terminal.
TEST(TerminalRenderer, SendsAFrameInAFewWrites) {
    TerminalSession session(
        probe({"ready", "keys:1", "rows:2:3:70:15", "text:40:2:07:end", "ready", "keys:1"}));
    ASSERT_TRUE(session.wait_for_text("ready"));
    const long before = write_calls(session.pid());
    ASSERT_GE(before, 0);
    session.type("x");
    // Fifteen rows and a word elsewhere: sixteen places to move to.
    ASSERT_TRUE(session.wait_until([&] {
        return session.cell(42, 2).ch == U'd' && session.row_text(24).substr(0, 5) == "ready";
    }));
    ASSERT_NE(session.row_text(17).find("row 17 "), std::string::npos);
    // The report of the key and the frame of rows and "ready".
    EXPECT_LE(write_calls(session.pid()) - before, 4);
    session.type("x");
    EXPECT_EQ(session.wait_exit(), 0);
}

// Whether the bytes set a scroll region (DECSTBM, "ESC [ top ; bottom r"),
// which a scroll of part of the screen needs.
bool sets_scroll_region(std::string_view bytes) {
    const auto digits_from = [&](std::size_t at) {
        std::size_t end = at;
        while (end < bytes.size() && bytes[end] >= '0' && bytes[end] <= '9')
            ++end;
        return end;
    };
    for (std::size_t at = bytes.find("\x1b["); at != std::string_view::npos;
         at = bytes.find("\x1b[", at + 1)) {
        const std::size_t semicolon = digits_from(at + 2);
        if (semicolon == at + 2 || semicolon >= bytes.size() || bytes[semicolon] != ';') continue;
        const std::size_t end = digits_from(semicolon + 1);
        if (end > semicolon + 1 && end < bytes.size() && bytes[end] == 'r') return true;
    }
    return false;
}

struct RowScrollCase {
    const char* name;
    int column, row, width, height;
    bool scrolls;  // whether the terminal is scrolled rather than redrawn
};

void PrintTo(const RowScrollCase& c, std::ostream* os) {
    *os << c.name;
}

class TerminalRendererScroll : public testing::TestWithParam<RowScrollCase> {};

// Rows of text moved up by one on the screen reach the terminal as a scroll
// of its rows when that is less to send than the changed cells, and as the
// changed cells otherwise; either way the terminal then shows every row one
// higher, and the bottom row as it was.
TEST_P(TerminalRendererScroll, MovedRowsAreShownOneHigher) {
    const RowScrollCase& c = GetParam();
    const std::string rect = std::to_string(c.column) + ":" + std::to_string(c.row) + ":" +
                             std::to_string(c.width) + ":" + std::to_string(c.height);
    TerminalSession session(probe(
        {"text:1:3:07:above", "rows:" + rect, "ready", "keys:1", "scroll:" + rect, "keys:1"}));
    ASSERT_TRUE(session.wait_for_text("ready"));
    const std::string first_row = session.row_text(c.row + 1);
    const std::string last_row = session.row_text(c.row + c.height - 1);
    ASSERT_NE(first_row.find("row " + std::to_string(c.row + 1) + " "), std::string::npos);
    session.pump_for(std::chrono::milliseconds(100));
    const std::size_t before = session.output().size();
    session.type("x");
    ASSERT_TRUE(session.wait_for_text("scrolled"));
    const std::string sent = session.output().substr(before);

    for (int r = c.row; r < c.row + c.height - 1; ++r) {
        EXPECT_NE(session.row_text(r).find("row " + std::to_string(r + 1) + " "), std::string::npos)
            << "row " << r;
    }
    EXPECT_EQ(session.row_text(c.row + c.height - 1), last_row);
    EXPECT_EQ(session.cell(c.column, c.row).background, ansi_colour(0x1));
    EXPECT_EQ(session.cell(c.column, c.row).foreground, ansi_colour(0xE));
    EXPECT_EQ(session.row_text(3).substr(0, 7), " above ");
    EXPECT_EQ(sets_scroll_region(sent), c.scrolls) << testing::PrintToString(sent);
    if (c.scrolls) {
        // The scroll, the bottom row that the terminal's scroll cleared, and
        // the reports on row 25: no moved row is drawn again.
        for (int r = c.row + 1; r < c.row + c.height - 1; ++r) {
            EXPECT_EQ(sent.find("row " + std::to_string(r) + " "), std::string::npos)
                << "row " << r << " in " << testing::PrintToString(sent);
        }
        EXPECT_LT(sent.size(), 300u);
    }
    session.type("x");
    EXPECT_EQ(session.wait_exit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Rects, TerminalRendererScroll,
                         testing::Values(
                             // The run screen's list: 13 rows inside a frame, between fixed rows.
                             RowScrollCase{"ListInsideAFrame", 3, 6, 72, 13, true},
                             RowScrollCase{"WholeRows", 0, 5, 80, 13, true},
                             // Two rows: the scroll saves one row but costs a row redrawn whole.
                             RowScrollCase{"TwoRowsAreRedrawn", 0, 5, 80, 2, false}),
                         [](const testing::TestParamInfo<RowScrollCase>& test) {
                             return test.param.name;
                         });

TEST(TerminalRenderer, ShowsTheTopLeftPartOnASmallTerminal) {
    SessionOptions options;
    options.columns = 40;
    options.rows = 10;
    TerminalSession session(probe({"text:0:0:07:top left", "text:30:9:07:0123456789AB",
                                   "text:0:20:07:far below", "ready", "keys:1"}),
                            options);
    // "ready" is on row 25, off this screen: wait for what is on it.
    ASSERT_TRUE(session.wait_for_text("top left"));
    EXPECT_TRUE(session.wait_for_text("0123456789"));
    EXPECT_EQ(session.row_text(9).substr(30), "0123456789");
    EXPECT_EQ(session.screen_text().find("far below"), std::string::npos);
    session.type("x");
    EXPECT_EQ(session.wait_exit(), 0);
}

TEST(TerminalRenderer, AResizeRedrawsTheWholeScreenAtOnce) {
    SessionOptions options;
    options.columns = 40;
    options.rows = 10;
    TerminalSession session(
        probe({"table", "text:0:20:1F:far below", "text:70:12:07:right", "ready", "keys:1"}),
        options);
    ASSERT_TRUE(session.wait_for_text("ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóú"));
    // Grown to the full size: what the small terminal could not show is
    // drawn without waiting for a key.
    session.resize(80, 25);
    ASSERT_TRUE(session.wait_for_text("far below", 5s));
    EXPECT_TRUE(session.wait_for_text("ready"));
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(session.row_text(row).substr(0, std::string(glyph_rows[row]).size()),
                  glyph_rows[row]);
    }
    EXPECT_EQ(session.row_text(12).substr(70, 5), "right");
    EXPECT_EQ(session.cell(0, 20).background, Blue);
    // Shrunk and grown again, the terminal keeps nothing of what was cut
    // off; the program draws it all once more.
    session.resize(30, 8);
    session.pump_for(std::chrono::milliseconds(200));
    session.resize(80, 25);
    ASSERT_TRUE(
        session.wait_until([&] { return session.row_text(12).substr(70, 5) == "right"; }, 5s));
    EXPECT_EQ(session.row_text(3).substr(0, std::string(glyph_rows[3]).size()), glyph_rows[3]);
    session.type("x");
    EXPECT_EQ(session.wait_exit(), 0);
}

TEST(TerminalRenderer, ASpinnerTurnsWhileTheMainThreadIsBusy) {
    TerminalSession session(probe({"ready", "spin:10:3:1500", "keys:1"}));
    ASSERT_TRUE(session.wait_for_text("ready"));
    // Column 10, row 3 as given puts the spinner at 0-based (10, 3).
    for (char32_t expected : {U'|', U'/', U'-', U'\\', U'|'}) {
        ASSERT_TRUE(session.wait_until([&] { return session.cell(10, 3).ch == expected; }, 3s))
            << "waiting for " << static_cast<char>(expected);
    }
    EXPECT_EQ(session.cell(10, 3).foreground, White);
    EXPECT_EQ(session.cell(10, 3).background, Blue);
    ASSERT_TRUE(session.wait_for_text("spun"));
    session.type("x");
    EXPECT_EQ(session.wait_exit(), 0);
}

TEST(TerminalRenderer, LeavesTheTerminalSendingAltKeysAsEscPrefixes) {
    // xterm's "meta mode" (smm, ESC [ ? 1034 h) makes Alt set the eighth bit
    // of a key instead of sending Esc before it, which the decoder must not
    // meet: nothing may switch it on.
    TerminalSession session(probe({"ready", "keys:2"}));
    ASSERT_TRUE(session.wait_for_text("ready"));
    session.type("\x1bx");
    // Alt+X.
    EXPECT_TRUE(session.wait_for_text("k1=301"));
    EXPECT_EQ(session.output().find("\x1b[?1034h"), std::string::npos);
    session.type("x");
    EXPECT_EQ(session.wait_exit(), 0);
}

TEST(TerminalRenderer, HeadlessWritesNothingToStandardOutput) {
    const TempFile log_file("headless.log");
    const std::string& log = log_file.path();
    const ProcessResult result = run_without_terminal(
        {screen_probe_path(), "--log=" + log, "table", "ready", "keys:1", "wait:20"});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    // No key can come: read_key answers Esc and the 20-second question its
    // default at once.
    const std::string text = read_file(log);
    EXPECT_EQ(text.substr(0, text.find(" ms=")), "ready\nk1=27\nwait=0");
    const int ms = std::atoi(text.c_str() + text.find(" ms=") + 4);
    EXPECT_LT(ms, 1000);
}

}  // namespace
}  // namespace zelmora::test
