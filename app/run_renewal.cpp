#include "app/run_renewal.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/exit_code.h"
#include "app/program_switches.h"
#include "bbs/user_base.h"
#include "config/setting_number.h"
#include "config/settings.h"
#include "platform/fatal_error.h"
#include "platform/headless.h"
#include "platform/printable_text.h"
#include "platform/terminal_renderer.h"
#include "run/after_screen_report.h"
#include "run/bbs_date.h"
#include "run/held_record_notice.h"
#include "run/journal_file.h"
#include "run/night_plan.h"
#include "run/preflight.h"
#include "run/renewal_run.h"
#include "run/run_loop.h"
#include "run/run_recorder.h"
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

// Every valid last-call date of the board, for the clock check of a board
// whose journal knows no completed run.
std::vector<CalendarDate> last_calls(const Board& board) {
    std::vector<CalendarDate> dates;
    for (const std::string& text : last_call_texts_unlocked(board)) {
        CalendarDate date;
        if (parse_bbs_date(date, text) == DateParse::valid) dates.push_back(date);
    }
    return dates;
}

// The directories the run will write in, as far as this run writes them.
PreflightNeeds needs_of(const Settings& s, const RunOptions& options) {
    PreflightNeeds needs;
    needs.home_dir = s.home_dir();
    if (options.fake_run) return needs;
    const bool bulletins = !s.logon_ansi().empty() || !s.logon_bbs().empty() ||
                           !s.logon_rip().empty() || !s.expired_ansi().empty() ||
                           !s.expired_bbs().empty() || !s.expired_rip().empty();
    if (bulletins) needs.display_dir = s.display_dir();
    if (!s.message().empty()) needs.mwork_dir = s.mwork_dir();
    return needs;
}

// A run that does not go on says why on standard error, and ends.
int ends_with(ExitCode code, const std::string& line) {
    report_after_screen(stderr, line);
    print_reports_kept();
    return exit_status(code);
}

JournalStamp now_stamp() {
    const platform::DosDateTime now = platform::dos_now();
    CalendarDate date;
    date.set_from_dos_date(now.date);
    return JournalStamp{date, now.time.hour, now.time.minute, now.time.second};
}

// Drops runs older than the journal keeps, then reads it again as written.
void prune(NightPlan& plan, const CalendarDate& today) {
    const RunJournal kept = plan.journal.journal.pruned(today.day_number() - journal_days_kept);
    if (kept.runs().size() == plan.journal.journal.runs().size()) return;
    std::string error;
    if (!rewrite_journal(plan.journal_path, kept, &error)) {
        // The journal still holds everything; it is only longer than it needs to be.
        report_after_screen(stderr, "Zelmora - Warning: " + error);
        return;
    }
    JournalLoad again = load_journal(plan.journal_path);
    if (!again.loaded) fatal_error("%s", again.error.c_str());
    plan.journal = std::move(*again.loaded);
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
    RunState& state = run.state();
    for (const std::string& problem : settings.value_problems()) {
        report_after_screen(stderr, "Zelmora - Warning: " + problem);
        state.note_in_log(problem);
    }
    if (const std::optional<InitError> error = run.init_error()) {
        switch (*error) {
            case InitError::invalid_conference:
                fatal_error("Invalid conference: %d.", options.conference);
            case InitError::invalid_language:
                fatal_error("Invalid language number: %d.", options.language);
        }
    }

    // Whatever would stop the run part-way is found before it writes.
    if (const auto failure = preflight_failure(needs_of(settings, options)))
        fatal_error("%s", failure->c_str());

    const JournalMode mode = options.fake_run ? JournalMode::fake
                             : switches.force ? JournalMode::forced
                                              : JournalMode::normal;
    NightPlan plan = plan_night(settings.home_dir(), settings.ini().path(), state.today(), mode,
                                [&board] { return last_calls(board); });
    switch (plan.verdict) {
        case NightVerdict::go:
            break;
        case NightVerdict::day_done:
            // -1 is the sysop asking for everyone in the window: it still
            // skips what the journal holds, but the day is not closed to it.
            if (!options.first_run) state.set_day_done(true);
            break;
        case NightVerdict::busy:
            return ends_with(ExitCode::busy, plan.message);
        case NightVerdict::refused:
            return ends_with(ExitCode::refused, plan.message);
        case NightVerdict::fatal:
            fatal_error("%s", plan.message.c_str());
    }
    if (!plan.warning.empty()) report_after_screen(stderr, plan.warning);

    // Write order: the run's entry, then for each action its begin entry
    // (synced), the action, its done entry (synced with what follows it);
    // the end entry once the log is written. See run/run_recorder.h.
    const bool records = mode != JournalMode::fake && !state.day_done();
    JournalAppender appender;
    if (records) {
        prune(plan, state.today());
        if (!appender.open(plan.journal_path, plan.journal))
            fatal_error("%s. Nothing was written.", appender.error().c_str());
        const JournalStamp started{state.today(), state.start_time().hour,
                                   state.start_time().minute, state.start_time().second};
        if (!appender.append(run_started_text(started, mode == JournalMode::forced)))
            fatal_error("%s. Nothing was written.", appender.error().c_str());
    }
    RunRecorder recorder(plan.journal.journal, state.today(), records ? mode : JournalMode::fake,
                         records ? &appender : nullptr);
    state.set_recorder(&recorder);
    state.set_missed_nights(mode == JournalMode::normal ? plan.missed : 0);

    RunOutcome outcome = RunOutcome::completed;
    {
        const HeldRecordNotice notice(run.screen());
        outcome = run_loop(run);
    }
    if (outcome == RunOutcome::completed && records && !recorder.journal_error() &&
        !appender.append(run_ended_text(now_stamp()))) {
        report_after_screen(stderr, "Zelmora - Error: " + appender.error());
        state.set_something_unwritten();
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
    if (outcome != RunOutcome::completed) return exit_status(ExitCode::fatal);
    return exit_status(state.something_unwritten() ? ExitCode::incomplete : ExitCode::done);
}

}  // namespace zelmora
