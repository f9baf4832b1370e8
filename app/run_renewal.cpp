#include "app/run_renewal.h"

#include <cctype>
#include <cstdlib>
#include <string>

#include "app/program_switches.h"
#include "config/settings.h"
#include "platform/fatal_error.h"
#include "run/after_screen_report.h"
#include "run/renewal_run.h"
#include "run/run_loop.h"

namespace zelmora {

namespace {

// The number a switch value starts with, like the C library reads it; a
// text that is not a number gives 0.
int switch_number(std::string_view value) {
    const std::string text(value);
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

}  // namespace

int run_renewal(Settings& settings, const ProgramSwitches& switches) {
    if (switches.language.present())
        settings.set_language(switch_number(switches.language.value()));
    if (const Switch* conference = switches.conference_switch()) {
        const std::string_view value = conference->value();
        const bool digit = !value.empty() && std::isdigit(static_cast<unsigned char>(value[0]));
        settings.set_conference(digit ? switch_number(value) : 0);
    }

    RenewalRun run(settings);
    run.set_first_run(switches.first_run.present());
    run.set_fake_run(switches.fake_run.present());

    switch (run.init_error()) {
        case init_error::none:
            break;
        case init_error::invalid_conference:
            fatal_error("Invalid conference: %d.", settings.conference());
        case init_error::invalid_language:
            fatal_error("Invalid language number: %d.", settings.language());
        default:
            fatal_error("Undetermined initialization error: %d", run.init_error());
    }

    const RunOutcome outcome = run_loop(run);
    run.remove_window();
    // What the sysop must read after the run, past the end of the screen.
    print_reports_kept();
    return outcome == RunOutcome::completed ? 0 : 1;
}

}  // namespace zelmora
