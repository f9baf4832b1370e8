#include "app/program.h"

#include <cstdio>
#include <string>

#include "app/command_line_error.h"
#include "app/program_switches.h"
#include "app/run_renewal.h"
#include "app/setup_driver.h"
#include "app/start_up_questions.h"
#include "app/usage.h"
#include "config/settings.h"
#include "platform/dos_path.h"
#include "platform/file_system.h"
#include "platform/headless.h"
#include "platform/printable_text.h"
#include "platform/stop_request.h"
#include "setup/edit_field.h"
#include "ui/colour_scheme.h"
#include "ui/error_boxes.h"
#include "ui/keyboard.h"

namespace zelmora {

namespace {

constexpr int exit_stopped = 1;

// Without a screen and keyboard nobody can complete the configuration, and a
// nightly job must see that it did not run.
int setup_needs_a_terminal() {
    std::fputs(
        "Zelmora - Error: The configuration must be completed in the setup program; "
        "run \"zelmora -S\" at a terminal.\n",
        stderr);
    std::fflush(stderr);
    return exit_stopped;
}

}  // namespace

int run_program(int argc, const char* const* argv) {
    // Nothing may be drawn before the colour scheme and the edit-field
    // defaults are in force, and Ctrl-Break must never abort, from the
    // first key on.
    set_startup_colour_scheme();
    set_startup_edit_field_defaults();
    install_break_handler();

    ProgramSwitches switches;
    switches.parse_arguments(argc, argv);
    if (switches.set.error() != ParseError::none) {
        show_command_line_error(
            command_line_error_message(switches.set.error(), switches.set.error_position()));
        return exit_stopped;
    }

    if (switches.wants_usage()) {
        show_usage();
        return exit_stopped;
    }

    if (switches.no_multitasker.present()) set_no_time_slice_release(true);

    // A mistake in the drive map would otherwise pass for a missing drive.
    // Said before the screen starts, where the sysop reads it.
    auto error = platform::drive_map_error();
    if (!error) error = platform::missing_drive_root_error();
    if (error) {
        std::fprintf(stderr, "%s\n", platform::printable_text(*error).c_str());
        return exit_stopped;
    }

    // From here on an unrecoverable error is reported in a box: loading the
    // settings opens the BBS's data files, and a damaged one must be shown
    // (and, headless, reported on standard error) like any later error.
    install_fatal_error_box();
    const std::string ini_path = switches.configuration_path();
    Settings settings(platform::program_path(), ini_path);

    bool setup = switches.setup.present();
    switch (resolve_settings_status(settings, ini_path)) {
        case StartUp::go_on:
            break;
        case StartUp::setup_forced:
            if (platform::is_headless()) return setup_needs_a_terminal();
            setup = true;
            break;
        case StartUp::declined:
            return exit_stopped;
    }
    if (platform::stop_requested()) return exit_stopped;

    return setup ? run_setup(settings) : run_renewal(settings, settings.board(), switches);
}

}  // namespace zelmora
