#include "app/program.h"

#include <cstdio>
#include <string>

#include "app/command_line_error.h"
#include "app/program_switches.h"
#include "app/start_up_questions.h"
#include "app/usage.h"
#include "config/settings.h"
#include "platform/dos_path.h"
#include "platform/file_system.h"
#include "platform/printable_text.h"
#include "platform/stop_request.h"
#include "ui/colour_scheme.h"
#include "ui/error_boxes.h"
#include "ui/keyboard.h"

namespace zelmora {

namespace {

constexpr int exit_done = 0;
constexpr int exit_stopped = 1;

// The setup program and the renewal run are the two things a configured
// invocation does; both are added on top of this routine.
int run_setup(Settings& /*settings*/) {
    return exit_done;
}

int run_renewal(Settings& /*settings*/, const ProgramSwitches& /*switches*/) {
    return exit_done;
}

}  // namespace

int run_program(int argc, const char* const* argv) {
    // Nothing may be drawn before the colour scheme is in force, and
    // Ctrl-Break must never abort, from the first key on.
    set_startup_colour_scheme();
    install_break_handler();

    ProgramSwitches switches;
    switches.parse_arguments(argc, argv);
    if (switches.set.error() != ParseError::none) {
        return show_command_line_error(
            command_line_error_message(switches.set.error(), switches.set.error_position()));
    }

    if (switches.wants_usage()) {
        show_usage();
        return exit_stopped;
    }

    if (switches.no_multitasker.present()) set_no_time_slice_release(true);

    // A mistake in the drive map would otherwise pass for a missing drive.
    // Said before the screen starts, where the sysop reads it.
    if (const auto error = platform::drive_map_error()) {
        std::fprintf(stderr, "%s\n", platform::printable_text(*error).c_str());
        return exit_stopped;
    }

    const std::string ini_path = switches.configuration_path();
    Settings settings(platform::program_path(), ini_path);
    // From here on an unrecoverable error is reported in a box.
    install_fatal_error_box();

    bool setup = switches.setup.present();
    switch (resolve_settings_status(settings, ini_path)) {
        case StartUp::go_on:
            break;
        case StartUp::setup_forced:
            setup = true;
            break;
        case StartUp::declined:
            return exit_stopped;
    }
    if (platform::stop_requested()) return exit_stopped;

    return setup ? run_setup(settings) : run_renewal(settings, switches);
}

}  // namespace zelmora
