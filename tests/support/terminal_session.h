#pragma once
// Runs a program in an 80 x 25 pseudo-terminal and reads its screen back
// through a real terminal emulator (libvterm), for end-to-end tests.
//
// The program sees TERM=xterm-256color (or the type asked for) and the
// C.UTF-8 locale. Everything it prints is fed to the emulator; a test types
// keys as xterm sends them (see xterm_keys.h), waits for text with a bounded
// time-out, and reads the character, colours and attributes of any cell, the
// cursor, the alternate-screen state and the terminal modes. Waits pump the
// output as it comes, so a test never sleeps for a fixed time.

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/file_io.h"

namespace zelmora::test {

using namespace std::chrono_literals;

struct SessionOptions {
    std::string term = "xterm-256color";
    int columns = 80;
    int rows = 25;
    // Extra NAME=VALUE entries for the environment.
    std::vector<std::string> environment;
    // Empty: the test's own.
    std::string working_directory;
};

// One cell as the emulator holds it. Colours are palette indexes (0-15 for
// the basic colours); -1 is the terminal's default colour.
struct ScreenCell {
    char32_t ch = U' ';
    int foreground = -1;
    int background = -1;
    bool bold = false;
    bool reverse = false;
};

class TerminalSession {
  public:
    explicit TerminalSession(std::vector<std::string> argv, SessionOptions options = {});
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // Sends bytes as typed on the keyboard.
    void type(std::string_view bytes);

    // Reads output until `done` holds or the time-out passes; true if it held.
    bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds timeout = 10s);
    // Waits until the text (UTF-8) shows anywhere on the screen.
    bool wait_for_text(std::string_view text, std::chrono::milliseconds timeout = 10s);
    // Reads whatever output arrives within the given time.
    void pump_for(std::chrono::milliseconds duration);

    // 0-based column and row.
    ScreenCell cell(int column, int row) const;
    // One row as UTF-8, trailing blanks kept; the whole screen, rows joined by
    // "\n".
    std::string row_text(int row) const;
    std::string screen_text() const;
    // `count` cells from the 0-based (column, row) as UTF-8.
    std::string text_at(int column, int row, int count) const;

    bool cursor_visible() const { return cursor_visible_; }
    bool alternate_screen() const { return alternate_screen_; }
    int cursor_column() const { return cursor_column_; }
    int cursor_row() const { return cursor_row_; }
    // Every byte the program wrote to the terminal so far.
    const std::string& output() const { return output_; }
    // The terminal's modes as the program left them (echo, canonical input).
    termios modes() const;

    pid_t pid() const { return pid_; }
    void send_signal(int sig);
    // Closes the terminal's master side, as a dropped connection or a closed
    // terminal window does: the program gets a hang-up. Nothing more can be
    // typed or read afterwards.
    void hang_up();
    // Resizes the terminal, as a sysop dragging the window would: the
    // emulator and the pseudo-terminal get the new size, and the program
    // gets SIGWINCH.
    void resize(int columns, int rows);
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    // The exit code, or 128 + the signal that ended it; nothing when it is
    // still running after the time-out. Reads the remaining output.
    std::optional<int> wait_exit(std::chrono::milliseconds timeout = 10s);

  private:
    struct Emulator;
    // Reads what is there, waiting at most timeout for the first bytes.
    bool read_output(std::chrono::milliseconds timeout);

    std::unique_ptr<Emulator> emulator_;
    int master_ = -1;
    pid_t pid_ = -1;
    std::optional<int> exit_code_;
    std::string output_;
    bool cursor_visible_ = true;
    bool alternate_screen_ = false;
    int cursor_column_ = 0;
    int cursor_row_ = 0;
    int rows_ = 25;
    int columns_ = 80;
    // The program runs on a faked clock, whose shared state goes with it.
    bool faked_clock_ = false;

    friend struct EmulatorCallbacks;
};

// A program run with pipes instead of a terminal (headless), to completion.
struct ProcessResult {
    int exit_code = -1;  // or 128 + signal
    std::string out;
    std::string err;
};
// A program started with pipes instead of a terminal (headless) that runs
// while the test goes on.
class HeadlessProcess {
  public:
    HeadlessProcess(const std::vector<std::string>& argv,
                    const std::vector<std::string>& environment = {});
    ~HeadlessProcess();
    HeadlessProcess(const HeadlessProcess&) = delete;
    HeadlessProcess& operator=(const HeadlessProcess&) = delete;

    pid_t pid() const { return pid_; }
    void send_signal(int sig);
    // Reads its output until it ends; nothing when it is still running after
    // the time-out.
    std::optional<ProcessResult> wait_exit(std::chrono::milliseconds timeout = 20s);

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    bool done_ = false;
    bool faked_clock_ = false;
    ProcessResult result_;
};

ProcessResult run_without_terminal(const std::vector<std::string>& argv,
                                   const std::vector<std::string>& environment = {},
                                   std::chrono::milliseconds timeout = 20s);

// The path of the screen probe test program.
std::string screen_probe_path();

// A file name in the test temporary directory that no other test process
// running at the same time uses: stem, the test's name and the process id.
std::string unique_temp_path(std::string_view stem);

// A unique_temp_path file that is removed at the end of the scope, so that
// a test leaves nothing behind in the temporary directory.
class TempFile {
  public:
    explicit TempFile(std::string_view stem) : path_(unique_temp_path(stem)) {}
    ~TempFile() { std::remove(path_.c_str()); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// The UTF-8 form of a character.
std::string utf8(char32_t c);

}  // namespace zelmora::test
