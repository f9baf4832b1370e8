#include "platform/terminal_renderer.h"

#ifndef _XOPEN_SOURCE_EXTENDED
#define _XOPEN_SOURCE_EXTENDED 1
#endif
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <mutex>

#include "platform/cp437.h"
#include "platform/cursor.h"
#include "platform/frame_joins.h"
#include "platform/headless.h"
#include "platform/printable_text.h"
#include "platform/screen_cells.h"
#include "platform/signals.h"
#include "platform/terminal_colours.h"
#include "platform/wait_hook.h"

// term.h defines macros for every capability name (lines, columns, ...);
// none of them is wanted here.
#undef lines
#undef columns

namespace zelmora::platform {

namespace {

using Clock = std::chrono::steady_clock;
// A value no cell can have (character | attribute << 8 | joins << 16 fits
// 20 bits).
constexpr std::uint32_t unknown_cell = 0xFFFFFFFF;
constexpr unsigned frame_check_period = 8;

std::uint32_t cell_value(ScreenCell c) {
    return static_cast<std::uint32_t>(c.ch | (c.attr << 8));
}

struct Session {
    SCREEN* screen = nullptr;
    ColourDepth depth = ColourDepth::None;
    std::array<wchar_t, 256> glyphs{};
    // Where the locale cannot encode a line-drawing, block or shade glyph,
    // the terminal's own alternate character set draws it (see line_art), and
    // a frame's blocks as the lines that join them (frame_joins.h).
    std::array<const cchar_t*, 256> line_art{};
    std::array<std::uint32_t, screen_cell_count> shown{};
    int rows = 0;
    int cols = 0;
    int cursor_state = -1;  // what curs_set was last given
    Clock::time_point last_frame{};
};

std::mutex g_mutex;  // every ncurses call, and the session
Session* g_session = nullptr;
std::atomic<bool> g_active{false};
bool g_failed = false;
bool g_exit_handler = false;

// Terminfo strings may carry padding ("$<5>"), which only tputs understands;
// the rescue writes bytes raw, so it is cut out.
std::string without_padding(const char* s) {
    std::string out;
    for (; *s; ++s) {
        if (s[0] == '$' && s[1] == '<') {
            const char* end = std::strchr(s, '>');
            if (end) {
                s = end;
                continue;
            }
        }
        out.push_back(*s);
    }
    return out;
}

std::string capability(const char* name) {
    char* value = tigetstr(const_cast<char*>(name));
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
    return without_padding(value);
}

// The alternate-character-set form of a glyph the locale cannot encode:
// frames, blocks and shades, and the few symbols the set has. Every line
// takes the nearest shape the set has, so a border stays whole and in its
// column. The set is the terminal's own (terminfo's
// acsc), filled in by ncurses once the terminal is set up.
const cchar_t* line_art_for(wchar_t u) {
    switch (u) {
        // The set has single strokes only; a double-lined frame keeps its
        // shape in single lines.
        case 0x2500:
        case 0x2550:
            return WACS_HLINE;
        case 0x2502:
        case 0x2551:
            return WACS_VLINE;
        case 0x250C:
        case 0x2552:
        case 0x2553:
        case 0x2554:
            return WACS_ULCORNER;
        case 0x2510:
        case 0x2555:
        case 0x2556:
        case 0x2557:
            return WACS_URCORNER;
        case 0x2514:
        case 0x2558:
        case 0x2559:
        case 0x255A:
            return WACS_LLCORNER;
        case 0x2518:
        case 0x255B:
        case 0x255C:
        case 0x255D:
            return WACS_LRCORNER;
        case 0x251C:
        case 0x255E:
        case 0x255F:
        case 0x2560:
            return WACS_LTEE;
        case 0x2524:
        case 0x2561:
        case 0x2562:
        case 0x2563:
            return WACS_RTEE;
        case 0x252C:
        case 0x2564:
        case 0x2565:
        case 0x2566:
            return WACS_TTEE;
        case 0x2534:
        case 0x2567:
        case 0x2568:
        case 0x2569:
            return WACS_BTEE;
        case 0x253C:
        case 0x256A:
        case 0x256B:
        case 0x256C:
            return WACS_PLUS;
        case 0x2588:
        case 0x2580:
        case 0x2584:
        case 0x258C:
        case 0x2590:
        case 0x25A0:
            return WACS_BLOCK;
        case 0x2591:
            return WACS_BOARD;
        case 0x2592:
        case 0x2593:
            return WACS_CKBOARD;
        case 0x00B0:
            return WACS_DEGREE;
        case 0x00B1:
            return WACS_PLMINUS;
        case 0x2219:
        case 0x00B7:
            return WACS_BULLET;
        case 0x2264:
            return WACS_LEQUAL;
        case 0x2265:
            return WACS_GEQUAL;
        case 0x03C0:
            return WACS_PI;
        case 0x00A3:
            return WACS_STERLING;
        case 0x2666:
            return WACS_DIAMOND;
        case 0x2190:
            return WACS_LARROW;
        case 0x2192:
            return WACS_RARROW;
        case 0x2191:
            return WACS_UARROW;
        case 0x2193:
            return WACS_DARROW;
        default:
            return nullptr;
    }
}

// The line that joins a frame's block to its neighbours (frame_joins.h); a
// line that reaches one way only is drawn across.
const cchar_t* joined_line_art(std::uint8_t joins) {
    constexpr std::uint8_t horizontal = join_left | join_right;
    constexpr std::uint8_t vertical = join_up | join_down;
    switch (joins) {
        case join_right | join_down:
            return WACS_ULCORNER;
        case join_left | join_down:
            return WACS_URCORNER;
        case join_right | join_up:
            return WACS_LLCORNER;
        case join_left | join_up:
            return WACS_LRCORNER;
        case vertical | join_right:
            return WACS_LTEE;
        case vertical | join_left:
            return WACS_RTEE;
        case horizontal | join_down:
            return WACS_TTEE;
        case horizontal | join_up:
            return WACS_BTEE;
        case horizontal | vertical:
            return WACS_PLUS;
        case join_up:
        case join_down:
        case vertical:
            return WACS_VLINE;
        default:
            return WACS_HLINE;
    }
}

// What a cell shows as, with the joins of a frame's block where the set
// draws it: a block's look changes with its neighbours, so a change next to
// it draws it again.
std::uint32_t drawn_value(const Session& s, std::span<const ScreenCell, screen_cell_count> screen,
                          int index) {
    const ScreenCell cell = screen[static_cast<std::size_t>(index)];
    std::uint32_t value = cell_value(cell);
    if (s.line_art[cell.ch] != nullptr) value |= std::uint32_t{block_joins(screen, index)} << 16;
    return value;
}

// What each code page 437 byte shows as here. A UTF-8 terminal gets the real
// glyph; a locale that cannot encode it gets the terminal's alternate
// character set where that has the shape, and otherwise (or for a glyph the C
// library thinks is not one column wide) a plain ASCII stand-in, so the
// columns never slip.
void build_glyphs(Session& s) {
    std::mbstate_t state{};
    char bytes[MB_LEN_MAX];
    for (std::size_t ch = 0; ch < s.glyphs.size(); ++ch) {
        const auto u = static_cast<wchar_t>(cp437_to_unicode(static_cast<std::uint8_t>(ch)));
        state = {};
        const bool encodable = std::wcrtomb(bytes, u, &state) != static_cast<std::size_t>(-1);
        if (encodable && wcwidth(u) == 1) {
            s.glyphs[ch] = u;
            continue;
        }
        if (!encodable) s.line_art[ch] = line_art_for(u);
        wchar_t stand_in = '?';
        if (u >= 0x2500 && u <= 0x257F) {
            // Box drawing: lines and corners.
            static constexpr std::wstring_view horizontal = L"\u2500\u2550";
            static constexpr std::wstring_view vertical = L"\u2502\u2551";
            stand_in = horizontal.find(u) != std::wstring_view::npos ? L'-'
                       : vertical.find(u) != std::wstring_view::npos ? L'|'
                                                                     : L'+';
        } else if (u >= 0x2580 && u <= 0x25A0) {
            stand_in = '#';  // blocks and shades
        } else if (u == 0x00A0) {
            stand_in = ' ';
        } else if (u == 0x221A) {
            stand_in = 'v';  // the check mark of the OK buttons, one column
        }
        s.glyphs[ch] = stand_in;
    }
}

void init_colours(Session& s) {
    if (!has_colors() || start_color() == ERR) {
        s.depth = ColourDepth::None;
        return;
    }
    s.depth = colour_depth_for(COLORS, COLOR_PAIRS);
    const int pairs = colour_pairs_needed(s.depth);
    if (s.depth == ColourDepth::Sixteen) {
        // At most 256 pairs of 16 colours: every number fits curses' short.
        for (int p = 1; p <= pairs; ++p)
            init_pair(static_cast<short>(p), static_cast<short>((p - 1) % 16),
                      static_cast<short>((p - 1) / 16));
    } else if (s.depth == ColourDepth::Eight) {
        for (int p = 1; p <= pairs; ++p)
            init_pair(static_cast<short>(p), static_cast<short>(p % 8), static_cast<short>(p / 8));
    }
}

void draw_cell(Session& s, int index, std::uint32_t value) {
    const auto ch = static_cast<std::uint8_t>(value & 0xFF);
    const auto attr = static_cast<std::uint8_t>((value >> 8) & 0xFF);
    const auto joins = static_cast<std::uint8_t>(value >> 16);
    const CellLook look = cell_look(s.depth, attr);
    wchar_t text[2] = {look.blank ? L' ' : s.glyphs[ch], 0};
    attr_t attrs = A_NORMAL;
    if (look.bold) attrs |= A_BOLD;
    if (look.reverse) attrs |= A_REVERSE;
    cchar_t cell;
    const cchar_t* art = joins != 0 ? joined_line_art(joins) : s.line_art[ch];
    if (look.blank) art = nullptr;
    if (art != nullptr) {
        // The set's own character and its A_ALTCHARSET, in this cell's colours.
        wchar_t art_text[CCHARW_MAX + 1] = {};
        attr_t art_attrs = A_NORMAL;
        short art_pair = 0;
        if (getcchar(art, art_text, &art_attrs, &art_pair, nullptr) != ERR && art_text[0] != 0) {
            text[0] = art_text[0];
            attrs |= art_attrs & A_ALTCHARSET;
        }
    }
    setcchar(&cell, text, attrs, static_cast<short>(look.pair), nullptr);
    // The n-string form never moves the cursor or wraps, so the bottom-right
    // cell is as safe to write as any other.
    mvwadd_wchnstr(stdscr, index / screen_columns, index % screen_columns, &cell, 1);
}

void place_cursor(Session& s) {
    const int column = cursor_column() - 1;
    const int row = cursor_row() - 1;
    const bool visible = cursor_shown() && column < s.cols && row < s.rows;
    const int state = visible ? 1 : 0;
    if (state != s.cursor_state) {
        curs_set(state);
        s.cursor_state = state;
    }
    if (visible) wmove(stdscr, row, column);
}

// Caller holds g_mutex.
void draw_frame(Session& s) {
    // Drawing put off is done first, outside the lock its painter may take.
    paint_pending();
    std::array<ScreenCell, screen_cell_count> frame;
    {
        std::lock_guard cells(screen_mutex());
        const auto screen = screen_cells();
        std::copy(screen.begin(), screen.end(), frame.begin());
    }
    if (take_window_resize()) {
        // The terminal may have kept, cut or garbled anything: clear it and
        // draw every cell at the new size.
        winsize size{};
        if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
            resize_term(size.ws_row, size.ws_col);
        }
        clearok(curscr, TRUE);
        s.shown.fill(unknown_cell);
    }
    int rows = 0;
    int cols = 0;
    getmaxyx(stdscr, rows, cols);
    if (rows != s.rows || cols != s.cols) {
        s.rows = rows;
        s.cols = cols;
        s.shown.fill(unknown_cell);
    }
    const int visible_rows = rows < screen_rows ? rows : screen_rows;
    const int visible_cols = cols < screen_columns ? cols : screen_columns;
    for (int r = 0; r < visible_rows; ++r) {
        for (int c = 0; c < visible_cols; ++c) {
            const int index = r * screen_columns + c;
            const auto slot = static_cast<std::size_t>(index);
            const std::uint32_t value = drawn_value(s, frame, index);
            if (s.shown[slot] == value) continue;
            draw_cell(s, index, value);
            s.shown[slot] = value;
        }
    }
    place_cursor(s);
    wnoutrefresh(stdscr);
    doupdate();
    s.last_frame = Clock::now();
}

// Keys typed before raw mode began went through the terminal's cooked
// input: with ICRNL an Enter is queued as a line feed, which in raw mode
// would read as Ctrl-J. Those bytes, all still queued now, are counted, so
// the keyboard reads them as what was typed.
std::atomic<int> g_typed_ahead{0};

void note_typed_ahead(const termios* cooked) {
    if (cooked == nullptr || (cooked->c_iflag & ICRNL) == 0 || (cooked->c_iflag & INLCR) != 0) {
        return;
    }
    int queued = 0;
    if (ioctl(STDIN_FILENO, FIONREAD, &queued) == 0 && queued > 0) g_typed_ahead.store(queued);
}

// Standard output pointed elsewhere for a scope, and put back at its end.
class StdoutRedirect {
  public:
    explicit StdoutRedirect(const char* path)
        : saved_(fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0)),
          target_(open(path, O_WRONLY | O_CLOEXEC)) {
        if (saved_ >= 0 && target_ >= 0) redirected_ = dup2(target_, STDOUT_FILENO) >= 0;
    }
    ~StdoutRedirect() {
        if (redirected_) dup2(saved_, STDOUT_FILENO);
        if (target_ >= 0) close(target_);
        if (saved_ >= 0) close(saved_);
    }
    StdoutRedirect(const StdoutRedirect&) = delete;
    StdoutRedirect& operator=(const StdoutRedirect&) = delete;
    bool redirected() const { return redirected_; }

  private:
    int saved_;
    int target_;
    bool redirected_ = false;
};

// ncurses flushes its output after every cursor movement for as long as a
// screen made by newterm() has never been through endwin(): it takes such a
// screen for one used by a low-level terminfo program. Every frame then went
// out as one write for each run of changed cells, two dozen writes for a frame
// of the run screen and thousands a second while a run works, each of which
// the terminal (or whatever relays the pseudo-terminal) has to take in. One
// endwin() ends that state. Its output is sent to /dev/null, because it would
// move the terminal's cursor to the bottom row and leave the alternate screen
// before the program has entered it (tty modes are then not touched either);
// the doupdate() that follows enters the program's screen as the first frame
// would have. newterm()'s own output went to /dev/null with it: of that only
// the string that enables the alternate character set is not sent again.
// Both come before the colours are started: resumed with colours on, ncurses
// would also reset the terminal's palette.
void leave_newterm_state() {
    struct sigaction tstp {};
    const bool have_tstp = sigaction(SIGTSTP, nullptr, &tstp) == 0;
    {
        StdoutRedirect quiet("/dev/null");
        if (!quiet.redirected()) return;
        endwin();
    }
    // endwin() leaves SIGTSTP ignored; it is put back as newterm() set it.
    if (have_tstp) sigaction(SIGTSTP, &tstp, nullptr);
    // putp() writes through stdio; ncurses' own buffer is empty here, so the
    // string goes out first, as it did.
    const std::string enable_line_art = capability("enacs");
    if (!enable_line_art.empty()) {
        putp(enable_line_art.c_str());
        std::fflush(stdout);
    }
    doupdate();
}

void flush_before_wait() {
    flush_screen();
}

void stop_at_exit() {
    stop_console();
}

}  // namespace

bool terminal_drivable(std::string& why) {
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0') {
        why = "TERM is not set";
        return false;
    }
    std::lock_guard lock(g_mutex);
    // A running console has shown that it can.
    if (g_session != nullptr) return true;
    int error = 0;
    TERMINAL* saved = cur_term;
    if (setupterm(const_cast<char*>(term), STDOUT_FILENO, &error) != OK) {
        set_curterm(saved);
        why = std::string("the terminal \"") + term + "\" is unknown to terminfo";
        return false;
    }
    const bool addressable = !capability("cup").empty();
    TERMINAL* probe = set_curterm(saved);
    del_curterm(probe);
    if (!addressable) {
        why = std::string("the terminal \"") + term + "\" cannot address the cursor";
        return false;
    }
    return true;
}

bool start_console() {
    if (g_active.load()) return true;
    if (is_headless()) return false;
    std::lock_guard lock(g_mutex);
    if (g_session != nullptr) return true;
    if (g_failed) return false;

    install_signal_handlers();
    // The program's own text is code page 437; the locale only decides how
    // the terminal is spoken to.
    std::setlocale(LC_CTYPE, "");

    termios saved{};
    const bool have_modes = tcgetattr(STDOUT_FILENO, &saved) == 0;

    // ncurses leaves the input file alone until asked to read; the keyboard
    // reads standard input itself (console_input.cpp).
    SCREEN* screen = newterm(nullptr, stdout, stdin);
    if (screen == nullptr) {
        g_failed = true;
        const char* term = std::getenv("TERM");
        std::fprintf(stderr,
                     "Zelmora: cannot drive the terminal \"%s\"; running without a screen\n",
                     printable_text(term ? term : "").c_str());
        become_headless();
        return false;
    }
    leave_newterm_state();
    auto* s = new Session;
    s->screen = screen;
    raw();  // Ctrl-C is a key here (Ctrl-Break), not a signal
    note_typed_ahead(have_modes ? &saved : nullptr);
    noecho();
    nonl();  // Enter stays CR (13), Ctrl-J stays LF (10)
    // No meta(): on xterm it turns on eight-bit input, and Alt keys would
    // no longer arrive as the Esc prefixes the decoder reads.
    intrflush(stdscr, FALSE);
    leaveok(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    init_colours(*s);
    build_glyphs(*s);
    s->shown.fill(unknown_cell);
    getmaxyx(stdscr, s->rows, s->cols);

    if (have_modes) {
        const std::string restore = capability("sgr0") + capability("cnorm") + capability("rmcup");
        arm_terminal_rescue(STDOUT_FILENO, saved, restore);
    }
    if (before_wait_hook() == nullptr) set_before_wait_hook(flush_before_wait);
    if (!g_exit_handler) {
        g_exit_handler = true;
        std::atexit(stop_at_exit);
    }
    g_session = s;
    draw_frame(*s);
    g_active.store(true);
    return true;
}

void stop_console() {
    if (!g_active.load()) return;
    std::lock_guard lock(g_mutex);
    Session* s = g_session;
    if (s == nullptr) return;
    g_active.store(false);
    draw_frame(*s);
    curs_set(1);
    endwin();
    delscreen(s->screen);
    disarm_terminal_rescue();
    if (before_wait_hook() == flush_before_wait) set_before_wait_hook(nullptr);
    g_session = nullptr;
    delete s;
}

bool console_active() {
    return g_active.load();
}

void flush_screen() {
    if (!g_active.load() && !start_console()) return;
    std::lock_guard lock(g_mutex);
    if (g_session != nullptr) draw_frame(*g_session);
}

void flush_screen_if_due() {
    if (!g_active.load() && !start_console()) return;
    // The working loops come here for every item, microseconds apart: the
    // clock is asked on every 8th call only, still many times a frame.
    static std::atomic<unsigned> calls{0};
    if (calls.fetch_add(1, std::memory_order_relaxed) % frame_check_period != 0) return;
    std::lock_guard lock(g_mutex);
    if (g_session == nullptr) return;
    if (Clock::now() - g_session->last_frame < std::chrono::milliseconds(frame_interval_ms)) return;
    draw_frame(*g_session);
}

void show_timer_cells() {
    if (!g_active.load()) return;
    std::lock_guard lock(g_mutex);
    Session* s = g_session;
    std::array<int, 16> cells;
    std::array<std::uint32_t, 16> values;
    std::size_t n = 0;
    {
        std::lock_guard lock_cells(screen_mutex());
        n = take_timer_cells(cells.data(), cells.size());
        const auto screen = screen_cells();
        for (std::size_t i = 0; i < n; ++i) {
            values[i] = s != nullptr ? drawn_value(*s, screen, cells[i])
                                     : cell_value(screen[static_cast<std::size_t>(cells[i])]);
        }
    }
    if (s == nullptr || n == 0) return;
    bool drawn = false;
    for (std::size_t i = 0; i < n; ++i) {
        const int index = cells[i];
        if (index / screen_columns >= s->rows || index % screen_columns >= s->cols) continue;
        const auto slot = static_cast<std::size_t>(index);
        if (s->shown[slot] == values[i]) continue;
        draw_cell(*s, index, values[i]);
        s->shown[slot] = values[i];
        drawn = true;
    }
    if (!drawn) return;
    place_cursor(*s);
    wnoutrefresh(stdscr);
    doupdate();
}

int take_typed_ahead() {
    return g_typed_ahead.exchange(0);
}

std::string terminfo_string(const char* name) {
    if (!g_active.load()) return {};
    std::lock_guard lock(g_mutex);
    if (g_session == nullptr) return {};
    return capability(name);
}

}  // namespace zelmora::platform
