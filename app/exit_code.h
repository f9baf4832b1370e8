#pragma once
// What the program's exit code tells cron or a service manager.

namespace zelmora {

enum class ExitCode : int {
    done = 0,        // the run completed and everything was written (or setup, --help)
    fatal = 1,       // a fatal error, the usage text, a command-line error, a stop
    incomplete = 2,  // the run completed, but something was not written: stderr says what
    refused = 3,     // the clock is behind the board's last run: nothing was written
    // Another run holds the board: nothing was written. The value is the
    // host's "temporary failure, try again later" (EX_TEMPFAIL).
    busy = 75,
};

constexpr int exit_status(ExitCode code) {
    return static_cast<int>(code);
}

}  // namespace zelmora
