#pragma once
// A request from outside (SIGTERM, SIGHUP) to end the program.
//
// The signal only sets a flag; the work loops look at it between records, so
// the record being written is finished and the files are closed properly, and
// the program then ends with exit code 1. Waits for a key or a second wake up
// at once when the request comes in.

namespace zelmora::platform {

bool stop_requested();
// Safe to call from a signal handler. `cause` is the signal that asked (0 when
// the terminal went away or a test asks).
void request_stop(int cause = 0);
// Writes one line on standard error saying why the program stopped, when a
// stop was requested. Registered to run at exit, after the terminal is given
// back, so that a nightly job's mail or the sysop's shell shows why the exit
// code is 1.
void report_stop_at_exit();
// Writes that line now, with write(2) alone, when a stop was requested: for
// the signal handler, where a second stop signal ends the program at once
// and no exit handler runs.
void write_stop_line_now();
// Tests only.
void clear_stop_request();

// Ends the program for a stop request: std::exit(1), so the exit handlers
// (terminal restore, files) run.
[[noreturn]] void end_for_stop_request();

}  // namespace zelmora::platform
