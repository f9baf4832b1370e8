#include "tests/support/terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <semaphore.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/cp437.h"
#include "tests/support/vterm_cells.h"

namespace zelmora::test {

using Clock = std::chrono::steady_clock;

struct TerminalSession::Emulator {
    VTerm* vt = nullptr;
    VTermScreen* screen = nullptr;
    ~Emulator() {
        if (vt) vterm_free(vt);
    }
};

struct EmulatorCallbacks {
    static int settermprop(VTermProp prop, VTermValue* value, void* user) {
        auto* session = static_cast<TerminalSession*>(user);
        if (prop == VTERM_PROP_CURSORVISIBLE) session->cursor_visible_ = value->boolean != 0;
        if (prop == VTERM_PROP_ALTSCREEN) session->alternate_screen_ = value->boolean != 0;
        return 1;
    }
    static int movecursor(VTermPos pos, VTermPos, int visible, void* user) {
        auto* session = static_cast<TerminalSession*>(user);
        session->cursor_row_ = pos.row;
        session->cursor_column_ = pos.col;
        session->cursor_visible_ = visible != 0;
        return 1;
    }
    // Answers the emulator gives (device status reports) go back to the
    // program, as a real terminal's would.
    static void output(const char* s, std::size_t len, void* user) {
        auto* session = static_cast<TerminalSession*>(user);
        std::size_t done = 0;
        while (done < len) {
            ssize_t n = write(session->master_, s + done, len - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
    }
};

namespace {

const VTermScreenCallbacks screen_callbacks = {
    nullptr,                         // damage
    nullptr,                         // moverect
    EmulatorCallbacks::movecursor,   // movecursor
    EmulatorCallbacks::settermprop,  // settermprop
    nullptr,                         // bell
    nullptr,                         // resize
    nullptr,                         // sb_pushline
    nullptr,                         // sb_popline
};

// A faked clock (libfaketime) shares its state between a program and the
// programs it starts through a semaphore and a shared-memory segment named
// after the process that set them up. The library removes them when that
// process ends normally; a program that is killed, or a helper such as
// env(1) that sets them up and then becomes the program, leaves them behind
// in /dev/shm. Once the child is reaped nothing uses them any more.
bool fakes_clock(const std::vector<std::string>& environment) {
    for (const auto& e : environment) {
        if (e.starts_with("FAKETIME=")) return true;
    }
    return false;
}

void remove_faked_clock_state(pid_t pid) {
    const std::string id = std::to_string(pid);
    shm_unlink(("/faketime_shm_" + id).c_str());
    sem_unlink(("/faketime_sem_" + id).c_str());
}

std::optional<int> decode_status(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return std::nullopt;
}

std::vector<char*> c_strings(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// The environment for a child: ours without the locale and terminal
// settings and without what the test sets itself, then the test's.
std::vector<std::string> child_environment(const std::vector<std::string>& extra,
                                           const std::string& term) {
    std::vector<std::string> env;
    auto set_by_test = [&](std::string_view entry) {
        const std::string_view name = entry.substr(0, entry.find('=') + 1);
        for (const auto& e : extra) {
            if (std::string_view(e).starts_with(name)) return true;
        }
        return false;
    };
    for (char** e = environ; *e; ++e) {
        std::string_view entry(*e);
        if (set_by_test(entry)) continue;
        if (entry.starts_with("TERM=") || entry.starts_with("LANG=") || entry.starts_with("LC_") ||
            entry.starts_with("COLUMNS=") || entry.starts_with("LINES=") ||
            entry.starts_with("ZELMORA_")) {
            continue;
        }
        env.emplace_back(entry);
    }
    if (!term.empty()) env.push_back("TERM=" + term);
    // A test may ask for another locale; the first entry of a name wins.
    if (!set_by_test("LANG=")) env.emplace_back("LANG=C.UTF-8");
    if (!set_by_test("LC_ALL=")) env.emplace_back("LC_ALL=C.UTF-8");
    for (const auto& e : extra)
        env.push_back(e);
    return env;
}

}  // namespace

TerminalSession::TerminalSession(std::vector<std::string> argv, SessionOptions options)
    : emulator_(std::make_unique<Emulator>()), rows_(options.rows), columns_(options.columns) {
    emulator_->vt = vterm_new(rows_, columns_);
    vterm_set_utf8(emulator_->vt, 1);
    emulator_->screen = vterm_obtain_screen(emulator_->vt);
    vterm_screen_enable_altscreen(emulator_->screen, 1);
    vterm_screen_set_callbacks(emulator_->screen, &screen_callbacks, this);
    vterm_output_set_callback(emulator_->vt, EmulatorCallbacks::output, this);
    vterm_screen_reset(emulator_->screen, 1);

    std::vector<std::string> env = child_environment(options.environment, options.term);
    faked_clock_ = fakes_clock(options.environment);
    std::vector<char*> child_argv = c_strings(argv);
    std::vector<char*> child_env = c_strings(env);

    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows_);
    size.ws_col = static_cast<unsigned short>(columns_);
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) throw std::runtime_error("forkpty failed");
    if (pid_ == 0) {
        // Between forkpty and the FD_CLOEXEC below another thread of the test
        // may fork; this child closes what it inherited beyond its terminal.
        close_range(3, ~0U, 0);
        if (!options.working_directory.empty() && chdir(options.working_directory.c_str()) != 0) {
            _exit(126);
        }
        execve(child_argv[0], child_argv.data(), child_env.data());
        _exit(127);
    }
    // Closed on exec, so that a program started later (by this test or in
    // parallel with it) does not hold this terminal open: a hang-up must
    // reach the program when the test closes its side.
    fcntl(master_, F_SETFD, fcntl(master_, F_GETFD) | FD_CLOEXEC);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

TerminalSession::~TerminalSession() {
    if (pid_ > 0 && !exit_code_) {
        kill(pid_, SIGKILL);
        int status = 0;
        if (waitpid(pid_, &status, 0) == pid_ && faked_clock_) remove_faked_clock_state(pid_);
    }
    if (master_ >= 0) close(master_);
}

void TerminalSession::type(std::string_view bytes) {
    std::size_t done = 0;
    const auto give_up = Clock::now() + 5s;
    while (done < bytes.size() && Clock::now() < give_up) {
        ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (errno == EAGAIN) {
            read_output(10ms);  // the program may be blocked writing to us
        } else {
            break;
        }
    }
}

bool TerminalSession::read_output(std::chrono::milliseconds timeout) {
    if (master_ < 0) {
        poll(nullptr, 0, static_cast<int>(timeout.count() < 20 ? timeout.count() : 20));
        return false;
    }
    pollfd fd = {master_, POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(timeout.count())) <= 0) return false;
    bool any = false;
    char buffer[4096];
    for (;;) {
        ssize_t n = read(master_, buffer, sizeof buffer);
        if (n <= 0) break;  // EAGAIN, or EIO once the program has gone
        output_.append(buffer, static_cast<std::size_t>(n));
        vterm_input_write(emulator_->vt, buffer, static_cast<std::size_t>(n));
        any = true;
    }
    if (!any && (fd.revents & (POLLHUP | POLLERR))) {
        // Nothing more will come; do not spin on a closed terminal.
        poll(nullptr, 0, static_cast<int>(timeout.count() < 20 ? timeout.count() : 20));
    }
    return any;
}

bool TerminalSession::wait_until(const std::function<bool()>& done,
                                 std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (done()) return true;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return done();
        read_output(std::min(left, std::chrono::milliseconds(50)));
    }
}

bool TerminalSession::wait_for_text(std::string_view text, std::chrono::milliseconds timeout) {
    return wait_until([&] { return screen_text().find(text) != std::string::npos; }, timeout);
}

void TerminalSession::pump_for(std::chrono::milliseconds duration) {
    const auto deadline = Clock::now() + duration;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return;
        read_output(left);
    }
}

ScreenCell TerminalSession::cell(int column, int row) const {
    return vterm_cell(emulator_->screen, column, row);
}

std::string TerminalSession::row_text(int row) const {
    return vterm_row_text(emulator_->screen, columns_, row);
}

std::string TerminalSession::text_at(int column, int row, int count) const {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += utf8(cell(column + i, row).ch);
    return out;
}

std::string TerminalSession::screen_text() const {
    std::string text;
    for (int r = 0; r < rows_; ++r) {
        if (r) text += '\n';
        text += row_text(r);
    }
    return text;
}

void TerminalSession::resize(int columns, int rows) {
    // What the emulator already holds is read first, at the old size.
    read_output(std::chrono::milliseconds(0));
    columns_ = columns;
    rows_ = rows;
    vterm_set_size(emulator_->vt, rows_, columns_);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows_);
    size.ws_col = static_cast<unsigned short>(columns_);
    ioctl(master_, TIOCSWINSZ, &size);  // the kernel sends SIGWINCH too
    if (pid_ > 0 && !exit_code_) kill(pid_, SIGWINCH);
}

termios TerminalSession::modes() const {
    termios t{};
    if (master_ >= 0) tcgetattr(master_, &t);
    return t;
}

void TerminalSession::hang_up() {
    if (master_ >= 0) close(master_);
    master_ = -1;
}

void TerminalSession::send_signal(int sig) {
    if (pid_ > 0 && !exit_code_) kill(pid_, sig);
}

std::optional<int> TerminalSession::wait_exit(std::chrono::milliseconds timeout) {
    if (exit_code_) return exit_code_;
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        read_output(20ms);
        int status = 0;
        pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            exit_code_ = decode_status(status);
            if (faked_clock_) remove_faked_clock_state(pid_);
            // The last output may still be in the terminal's buffer.
            while (read_output(20ms)) {
            }
            return exit_code_;
        }
        if (Clock::now() >= deadline) return std::nullopt;
    }
}

HeadlessProcess::HeadlessProcess(const std::vector<std::string>& argv,
                                 const std::vector<std::string>& environment) {
    int out_pipe[2];
    int err_pipe[2];
    // Closed on exec: only the child's own standard streams carry them.
    if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    std::vector<std::string> args = argv;
    std::vector<std::string> env = child_environment(environment, "xterm-256color");
    faked_clock_ = fakes_clock(environment);
    std::vector<char*> child_argv = c_strings(args);
    std::vector<char*> child_env = c_strings(env);
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        int null_in = open("/dev/null", O_RDONLY);
        dup2(null_in, STDIN_FILENO);
        dup2(out_pipe[1], STDOUT_FILENO);
        dup2(err_pipe[1], STDERR_FILENO);
        // Away from the test's own terminal, if it has one.
        setsid();
        execve(child_argv[0], child_argv.data(), child_env.data());
        _exit(127);
    }
    close(out_pipe[1]);
    close(err_pipe[1]);
    out_ = out_pipe[0];
    err_ = err_pipe[0];
}

HeadlessProcess::~HeadlessProcess() {
    if (pid_ > 0 && !done_) {
        kill(pid_, SIGKILL);
        int status = 0;
        if (waitpid(pid_, &status, 0) == pid_ && faked_clock_) remove_faked_clock_state(pid_);
    }
    if (out_ >= 0) close(out_);
    if (err_ >= 0) close(err_);
}

void HeadlessProcess::send_signal(int sig) {
    if (pid_ > 0 && !done_) kill(pid_, sig);
}

std::optional<ProcessResult> HeadlessProcess::wait_exit(std::chrono::milliseconds timeout) {
    if (done_) return result_;
    const auto deadline = Clock::now() + timeout;
    while ((out_ >= 0 || err_ >= 0) && Clock::now() < deadline) {
        pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
        if (poll(fds, 2, 50) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                (i == 0 ? result_.out : result_.err).append(buffer, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                (i == 0 ? out_ : err_) = -1;
            }
        }
    }
    if (out_ >= 0 || err_ >= 0) return std::nullopt;
    // Both streams closed: the program is ending or has ended.
    int status = 0;
    if (waitpid(pid_, &status, 0) != pid_) return std::nullopt;
    done_ = true;
    if (faked_clock_) remove_faked_clock_state(pid_);
    result_.exit_code = decode_status(status).value_or(-1);
    return result_;
}

ProcessResult run_without_terminal(const std::vector<std::string>& argv,
                                   const std::vector<std::string>& environment,
                                   std::chrono::milliseconds timeout) {
    HeadlessProcess process(argv, environment);
    if (auto result = process.wait_exit(timeout)) return *result;
    process.send_signal(SIGKILL);
    ProcessResult killed = process.wait_exit(5s).value_or(ProcessResult{});
    return killed;
}

std::string screen_probe_path() {
    return ZEL_SCREEN_PROBE;
}

std::string unique_temp_path(std::string_view stem) {
    std::string name(stem);
    if (const auto* test = testing::UnitTest::GetInstance()->current_test_info()) {
        name += std::string("_") + test->test_suite_name() + "_" + test->name();
    }
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    return testing::TempDir() + name + "_" + std::to_string(getpid());
}

std::string utf8(char32_t c) {
    std::string s;
    platform::append_utf8(s, c);
    return s;
}

}  // namespace zelmora::test
