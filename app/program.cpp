#include "app/program.h"

#include <cstdio>
#include <string>

#include "app/command_line_error.h"
#include "app/program_switches.h"
#include "app/usage.h"

namespace zelmora {

namespace {

constexpr int exit_done = 0;
constexpr int exit_stopped = 1;

// Until the message boxes exist a command-line error is one line on standard
// error, which is also what an unattended (headless) start shows.
int report_command_line_error(const SwitchSet& set) {
    const std::string message = command_line_error_message(set.error(), set.error_position());
    (void)std::fprintf(stderr, "%s\n", message.c_str());
    return exit_stopped;
}

}  // namespace

int run_program(int argc, const char* const* argv) {
    ProgramSwitches switches;
    switches.parse_arguments(argc, argv);
    if (switches.set.error() != ParseError::none) return report_command_line_error(switches.set);

    if (switches.wants_usage()) {
        show_usage();
        return exit_stopped;
    }

    return exit_done;
}

}  // namespace zelmora
