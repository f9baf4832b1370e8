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
struct sigaction g_previous_crash[sizeof crash_signals / sizeof crash_signals[0]];

void on_break(int) {
    const int saved = errno;
    if (BreakHandler handler = g_break_handler.load()) handler();
    wake_waiters();
    errno = saved;
}

void on_stop(int) {
    const int saved = errno;
    if (stop_requested()) {
        rescue_terminal();
        _exit(1);
    }
    request_stop();
    errno = saved;
}

void on_crash(int sig) {
    rescue_terminal();
    for (std::size_t i = 0; i < std::size(crash_signals); ++i) {
        if (crash_signals[i] == sig) sigaction(sig, &g_previous_crash[i], nullptr);
    }
    raise(sig);
}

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

}  // namespace

void install_signal_handlers() {
    if (g_installed.exchange(true)) return;
    // Create the wake pipe now, outside any handler.
    (void)wake_fd();
    // SA_RESTART: a read or write the program is doing goes on after a
    // Ctrl-Break or a stop request; the waits watch the wake pipe instead.
    install(SIGINT, on_break, SA_RESTART);
    install(SIGTERM, on_stop, SA_RESTART);
    install(SIGHUP, on_stop, SA_RESTART);
    for (std::size_t i = 0; i < std::size(crash_signals); ++i) {
        install(crash_signals[i], on_crash, SA_NODEFER, &g_previous_crash[i]);
    }
    // A terminal or pipe that went away must not kill the program while it
    // writes the last lines of its log.
    signal(SIGPIPE, SIG_IGN);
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
