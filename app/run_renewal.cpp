#include "app/run_renewal.h"

#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/program_switches.h"
#include "config/setting_number.h"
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

RunOptions run_options(const Settings& settings, const ProgramSwitches& switches) {
    RunOptions options;
    // Kept to 16 bits as the configured values are.
    options.language = switches.language.present()
                           ? clamp_to_int16(switch_number(switches.language.value()))
                           : settings.language();
    options.conference = settings.conference();
    if (const Switch* conference = switches.conference_switch()) {
        const std::string_view value = conference->value();
        const bool digit = !value.empty() && std::isdigit(static_cast<unsigned char>(value[0]));
        options.conference = clamp_to_int16(digit ? switch_number(value) : 0);
    }
    options.days_warning = days_warning_in_force(settings.days_warning());
    options.first_run = switches.first_run.present();
    options.fake_run = switches.fake_run.present();
    return options;
}

int run_renewal(const Settings& settings, Board& board, const ProgramSwitches& switches) {
    const RunOptions options = run_options(settings, switches);
    RenewalRun run(board, settings, options);
    if (const std::optional<InitError> error = run.init_error()) {
        switch (*error) {
            case InitError::invalid_conference:
                fatal_error("Invalid conference: %d.", options.conference);
            case InitError::invalid_language:
                fatal_error("Invalid language number: %d.", options.language);
        }
    }

    const RunOutcome outcome = run_loop(run);
    run.screen().remove();
    // What the sysop must read after the run, past the end of the screen.
    print_reports_kept();
    return outcome == RunOutcome::completed ? 0 : 1;
}

}  // namespace zelmora
