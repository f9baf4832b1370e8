#include "platform/signals.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <iterator>

#include "platform/stop_request.h"
#include "platform/wake_pipe.h"

namespace zelmora::platform {

namespace {

std::atomic<BreakHandler> g_break_handler{nullptr};
std::atomic<bool> g_installed{false};

// The rescue data lives in plain static storage, written while no handler can
// read it (g_armed false) and then published by g_armed.
struct Rescue {
    int fd = -1;
    termios modes{};
    char bytes[256]{};
    std::size_t length = 0;
};
Rescue g_rescue;
std::atomic<bool> g_armed{false};

// What a crash signal did before us (a sanitizer's report, or the default
// action), to hand it on after the rescue. Besides the faults, these are the
// other signals whose default is to end the program with a core dump; SIGQUIT
// in particular can only come from outside, since Ctrl-\ is a key in raw mode.
constexpr int crash_signals[] = {SIGSEGV, SIGBUS,  SIGFPE, SIGILL,  SIGABRT,
                                 SIGQUIT, SIGTRAP, SIGSYS, SIGXCPU, SIGXFSZ};
// The signals whose default is to end the program without a core dump, and
// which the program does not answer itself: they too rescue the terminal
// before taking their default action. (The real-time signals are added at
// installation, since SIGRTMIN is not a constant.)
constexpr int ending_signals[] = {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
                                  SIGPROF, SIGPOLL, SIGPWR,  SIGSTKFLT};

constexpr std::size_t max_rescued = 64;
struct Rescued {
    int sig = 0;
    struct sigaction previous {};
};
// Filled before the handlers are installed, read-only afterwards.
Rescued g_rescued[max_rescued];
std::size_t g_rescued_count = 0;

void on_break(int) {
    const int saved = errno;
    if (BreakHandler handler = g_break_handler.load()) handler();
    wake_waiters();
    errno = saved;
}

std::atomic<bool> g_resized{false};

void on_resize(int) {
    g_resized.store(true);
    wake_waiters();
}

void on_stop(int sig) {
    const int saved = errno;
    if (stop_requested()) {
        // The exit handlers do not run: the line that says why the exit
        // code is 1 is written here, after the terminal is given back.
        rescue_terminal();
        write_stop_line_now();
        _exit(1);
    }
    request_stop(sig);
    errno = saved;
}

void on_ending_signal(int sig) {
    rescue_terminal();
    for (std::size_t i = 0; i < g_rescued_count; ++i) {
        if (g_rescued[i].sig == sig) sigaction(sig, &g_rescued[i].previous, nullptr);
    }
    raise(sig);
}

// Rescues the terminal on `sig` and then lets it do what it did before. A
// signal that someone else already answers (a sanitizer, a profiler's
// SIGPROF), or that is ignored, is left to them unless `always`.
void rescue_on(int sig, bool always);

void install(int sig, void (*handler)(int), int flags, struct sigaction* previous = nullptr) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // The stop and break signals must not interrupt each other half-way.
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    sigaddset(&action.sa_mask, SIGHUP);
    action.sa_flags = flags;
    sigaction(sig, &action, previous);
}

void rescue_on(int sig, bool always) {
    if (g_rescued_count == max_rescued) return;
    struct sigaction current {};
    if (sigaction(sig, nullptr, &current) != 0) return;
    const bool default_action =
        (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_DFL;
    if (!always && !default_action) return;
    Rescued& slot = g_rescued[g_rescued_count++];
    slot.sig = sig;
    install(sig, on_ending_signal, SA_NODEFER, &slot.previous);
}

}  // namespace

void install_signal_handlers() {
    if (g_installed.exchange(true)) return;
    // Create the wake pipe now, outside any handler.
    (void)wake_fd();
    // Registered before the console starts, so that it runs after the
    // console's own exit handler has given the terminal back.
    report_stop_at_exit();
    // SA_RESTART: a read or write the program is doing goes on after a
    // Ctrl-Break or a stop request; the waits watch the wake pipe instead.
    install(SIGINT, on_break, SA_RESTART);
    install(SIGTERM, on_stop, SA_RESTART);
    install(SIGHUP, on_stop, SA_RESTART);
    // Installed before the console starts, so that ncurses leaves SIGWINCH
    // to us: the key waits wake on it and the renderer redraws.
    install(SIGWINCH, on_resize, SA_RESTART);
    for (int sig : crash_signals)
        rescue_on(sig, true);
    for (int sig : ending_signals)
        rescue_on(sig, false);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
        rescue_on(sig, false);
    // A terminal or pipe that went away must not kill the program while it
    // writes the last lines of its log.
    signal(SIGPIPE, SIG_IGN);
}

bool window_resize_pending() {
    return g_resized.load();
}

bool take_window_resize() {
    return g_resized.exchange(false);
}

void set_break_handler(BreakHandler handler) {
    g_break_handler.store(handler);
}

void arm_terminal_rescue(int fd, const termios& saved_modes, std::string_view restore) {
    g_armed.store(false);
    g_rescue.fd = fd;
    g_rescue.modes = saved_modes;
    g_rescue.length = std::min(restore.size(), sizeof g_rescue.bytes);
    std::memcpy(g_rescue.bytes, restore.data(), g_rescue.length);
    g_armed.store(true);
}

void disarm_terminal_rescue() {
    g_armed.store(false);
}

void rescue_terminal() {
    if (!g_armed.exchange(false)) return;
    std::size_t done = 0;
    while (done < g_rescue.length) {
        ssize_t n = write(g_rescue.fd, g_rescue.bytes + done, g_rescue.length - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    tcsetattr(g_rescue.fd, TCSANOW, &g_rescue.modes);
}

}  // namespace zelmora::platform
