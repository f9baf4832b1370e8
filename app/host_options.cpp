/*
 * Answers the double-dash options before an ordinary run begins. The arguments are read from left
 * to right and the first known option decides, so "--help --check" prints the help and checks
 * nothing. An exit code means the program is finished; no value means that none of these options
 * was given and the caller should go on.
 */
#include "app/host_options.h"

#include <cstring>
#include <string>
#include <vector>

#include "app/command_line_error.h"
#include "app/configuration_check.h"
#include "app/exit_code.h"
#include "app/program_switches.h"
#include "app/usage.h"
#include "platform/printable_text.h"

namespace zelmora {

namespace {

constexpr int answered = exit_status(ExitCode::done);
// This is exit code 1, the one for command-line errors, and not ExitCode::refused, which is 3 and
// concerns the clock.
constexpr int refused = exit_status(ExitCode::fatal);

int command_line_refused(std::string_view message) {
    // As a headless command-line error box says it.
    (void)std::fprintf(stderr, "%s: %s\n", std::string(command_line_error_title).c_str(),
                       platform::printable_text(message).c_str());
    (void)std::fflush(stderr);
    return refused;
}

// The DOS-style arguments around --check: a configuration path, and the
// overrides a run would take; the setup program and the usage text are
// something else to do.
int check_configuration(int argc, const char* const* argv, std::FILE* out) {
    std::vector<const char*> rest;
    // Each --check is removed, since the switch parser is meant to see only the DOS-style
    // arguments. The program's name stays first whatever it says, so the list keeps the shape of
    // argv.
    for (int i = 0; i < argc; ++i)
        if (i == 0 || std::strcmp(argv[i], "--check") != 0) rest.push_back(argv[i]);
    ProgramSwitches switches;
    switches.parse_arguments(static_cast<int>(rest.size()), rest.data());
    // A parse error is answered first, so the switches tested below come from a line that parsed
    // without error.
    if (switches.set.error() != ParseError::none)
        return command_line_refused(
            command_line_error_message(switches.set.error(), switches.set.error_position()));
    if (switches.setup.present() || switches.wants_usage())
        return command_line_refused("--check takes a configuration path and -C, -L, -1, -F or -M");
    return run_configuration_check(switches, out);
}

}  // namespace

std::optional<int> answer_host_option(int argc, const char* const* argv, std::FILE* out) {
    // Starts at 1 because argv[0] is the program's name, not an option.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            show_help(out);
            return answered;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            (void)std::fputs(version_line, out);
            (void)std::fflush(out);
            return answered;
        }
        if (std::strcmp(argv[i], "--check") == 0) return check_configuration(argc, argv, out);
    }
    return std::nullopt;
}

}  // namespace zelmora
