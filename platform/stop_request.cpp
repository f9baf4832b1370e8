/*
 * Holds a process-wide stop flag with its cause, which the signal handlers set and the waits poll.
 * A normal exit prints the reason through an atexit handler; a second stop signal skips those
 * handlers, so the line is written directly instead.
 */
#include "platform/stop_request.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/wake_pipe.h"

namespace zelmora::platform {

namespace {
// Lock-free, so the signal handler may set it.
std::atomic<bool> g_stop{false};
static_assert(std::atomic<bool>::is_always_lock_free);
std::atomic<int> g_cause{0};
static_assert(std::atomic<int>::is_always_lock_free);

const char* stop_line() {
    const int cause = g_cause.load();
    if (cause == SIGTERM) return "Zelmora: stopped by SIGTERM\n";
    if (cause == SIGHUP) return "Zelmora: stopped by SIGHUP\n";
    // Any other cause, 0 included, ends up here.
    return "Zelmora: stopped: the terminal went away\n";
}

void write_stop_report() {
    if (!g_stop.load()) return;
    std::fputs(stop_line(), stderr);
}
}  // namespace

bool stop_requested() {
    return g_stop.load();
}

void request_stop(int cause) {
    // The first cause is the one reported.
    int none = 0;
    g_cause.compare_exchange_strong(none, cause);
    // Set after the cause, so whoever sees the flag finds the cause, and before the wake, so a
    // woken wait sees the stop.
    g_stop.store(true);
    wake_waiters();
}

void clear_stop_request() {
    g_stop.store(false);
    g_cause.store(0);
}

void report_stop_at_exit() {
    // The static initialiser runs once, so repeated calls cannot print the line twice.
    static const bool registered = std::atexit(write_stop_report) == 0;
    (void)registered;
}

void write_stop_line_now() {
    if (!g_stop.load()) return;
    const char* line = stop_line();
    std::size_t length = std::strlen(line);
    while (length > 0) {
        // Plain write, since stdio is not async-signal-safe; a short write continues from where it
        // stopped.
        const ssize_t n = ::write(STDERR_FILENO, line, length);
        if (n <= 0) return;
        line += n;
        length -= static_cast<std::size_t>(n);
    }
}

void end_for_stop_request() {
    std::exit(1);
}

}  // namespace zelmora::platform
