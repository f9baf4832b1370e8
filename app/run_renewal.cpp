#include "app/run_renewal.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/program_switches.h"
#include "config/setting_number.h"
#include "config/settings.h"
#include "platform/fatal_error.h"
#include "platform/headless.h"
#include "platform/printable_text.h"
#include "platform/terminal_renderer.h"
#include "run/after_screen_report.h"
#include "run/held_record_notice.h"
#include "run/renewal_run.h"
#include "run/run_loop.h"
#include "run/run_summary.h"
#include "run/transaction_log.h"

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

    RunOutcome outcome = RunOutcome::completed;
    {
        const HeldRecordNotice notice(run.screen());
        outcome = run_loop(run);
    }
    run.screen().remove();
    // What the sysop must read after the run, past the end of the screen.
    print_reports_kept();
    if (outcome == RunOutcome::completed && !platform::is_headless()) {
        // At the terminal the screen is gone with the run; this line stays.
        // Headless, a run that went well prints nothing.
        platform::stop_console();
        RunFigures figures;
        figures.users = run.user_count();
        figures.emails = run.state().emails_posted();
        figures.bulletin_files = run.state().bulletins_written();
        figures.errors = reports_made();
        figures.log_path = platform::printable_text(shown_ini_path(run.log_path()));
        std::printf("%s\n", run_summary_line(figures).c_str());
        std::fflush(stdout);
    }
    return outcome == RunOutcome::completed ? 0 : 1;
}

}  // namespace zelmora
