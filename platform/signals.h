#pragma once
// The program's answer to signals.
//
// - SIGWINCH wakes the waits so that the screen is redrawn at the new size.
// - SIGINT (and Ctrl-C, which the keyboard decodes itself) is this host's
//   Ctrl-Break: it runs the break handler, which pushes Esc back, and never
//   aborts the program.
// - SIGTERM and SIGHUP request a stop (see stop_request.h). A second one
//   while the first is still pending means the program is not getting to its
//   next record: the terminal is rescued and the program ends at once with
//   exit code 1.
// - A crash signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, and the other
//   signals that dump core by default: SIGQUIT, SIGTRAP, SIGSYS, SIGXCPU,
//   SIGXFSZ) rescues the terminal and then takes its default action, so a
//   core dump still comes.
// - Every other signal that ends the program by default (SIGUSR1, SIGUSR2,
//   SIGALRM, SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR, SIGSTKFLT, the real-time
//   signals) does the same, unless a handler of someone else's is already
//   in place for it.
//
// The rescue is what a signal handler may do: put back the terminal modes
// saved before the screen was set up and write a prepared byte string (leave
// the alternate screen, show the cursor, reset the colours).

#include <termios.h>

#include <string_view>

namespace zelmora::platform {

// Must be async-signal-safe.
using BreakHandler = void (*)();

// Installs the handlers once; later calls do nothing. Idempotent and cheap,
// so both the entry routine and the console start call it.
void install_signal_handlers();
void set_break_handler(BreakHandler handler);

// SIGWINCH: the terminal changed its size. The handler notes it and wakes
// the waits (wake_pipe.h); the renderer takes the note and redraws.
bool window_resize_pending();
bool take_window_resize();

// The renderer arms the rescue when it takes the terminal over and disarms it
// when it has put the terminal back itself. `restore` is written to `fd`.
void arm_terminal_rescue(int fd, const termios& saved_modes, std::string_view restore);
void disarm_terminal_rescue();
// What the handlers do, for the renderer's own use on a failed start.
void rescue_terminal();

}  // namespace zelmora::platform
