/*
 * Answers --report by printing what a run would do for each user on a given day, without starting
 * that run. The arguments are split first: --report and --date are handled here, and the rest goes
 * through the same switch parser as a run's. Date, switches, drives and settings are then checked
 * in turn, and the first failure ends the report with one line on standard error and exit code 1.
 * When they pass, print_preview applies the run's own limits, reads the journal where it matters,
 * and builds one entry for each user before it prints the table.
 */
#include "app/report_command.h"

#include <cstring>
#include <string>
#include <vector>

#include "app/command_line_error.h"
#include "app/iso_date.h"
#include "app/program_switches.h"
#include "app/run_renewal.h"
#include "bbs/user_base.h"
#include "config/settings.h"
#include "platform/dos_path.h"
#include "platform/fatal_error.h"
#include "platform/file_system.h"
#include "platform/headless.h"
#include "platform/printable_text.h"
#include "platform/text_file.h"
#include "run/night_plan.h"
#include "run/preview_journal.h"
#include "run/preview_table.h"
#include "run/run_preview.h"
#include "ui/error_boxes.h"

namespace zelmora {

namespace {

constexpr int exit_failed = 1;

// Returns the exit code, so that a caller can report and leave in one statement. The message is
// passed through printable_text because it can hold paths and arguments as the user typed them.
int fail(const std::string& message) {
    std::fprintf(stderr, "Zelmora - Error: %s\n", platform::printable_text(message).c_str());
    std::fflush(stderr);
    return exit_failed;
}

// The arguments besides --report and --date, which go to the switch parser
// as a run's would.
struct ReportArguments {
    // Points into argv and does not own the texts, so it must not outlive the arguments of main.
    std::vector<const char*> rest;
    std::optional<std::string> date;
    // Set when --date is the last argument and has no value; the caller reports it, as this
    // differs from a value that is no date.
    bool date_missing = false;
};

ReportArguments split_arguments(int argc, const char* const* argv) {
    ReportArguments arguments;
    // The switch parser expects the program's name in the first place, so one is put there even
    // when argv is empty.
    arguments.rest.push_back(argc > 0 ? argv[0] : "zelmora");
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--report") continue;
        if (argument == "--date") {
            // Takes the next argument whatever it looks like: "--date --report" makes "--report"
            // the date, which the date parser then refuses. If a date is given twice, the later
            // one counts.
            if (i + 1 < argc)
                arguments.date = argv[++i];
            else
                arguments.date_missing = true;
            continue;
        }
        // The prefix has 7 characters, and substr simply gives less for a shorter argument.
        // "--date=" alone gives an empty date, which is refused later as not a date.
        if (argument.substr(0, 7) == "--date=") {
            arguments.date = std::string(argument.substr(7));
            continue;
        }
        arguments.rest.push_back(argv[i]);
    }
    return arguments;
}

std::string settings_problem(const Settings& settings) {
    const std::string& path = settings.ini().path();
    switch (settings.status()) {
        case SettingsStatus::loaded:
            // Leaves the switch for the empty text at the end; the caller asks only when the
            // status is something else.
            break;
        case SettingsStatus::ini_missing:
        case SettingsStatus::ini_drive_missing:
        case SettingsStatus::ini_directory_missing:
            return "Missing " + path + " - no run would start";
        case SettingsStatus::bbs_missing:
            return "The BBS named in " + path +
                   " was not found; check \"System Options\" in zelmora -S";
        case SettingsStatus::product_section_missing:
            return path + " has no Zelmora section; complete it in zelmora -S";
    }
    return {};
}

// A run reads every configured template before the first user and ends at
// one it cannot read; the preview says so rather than promise e-mails and
// bulletins the night will not bring.
std::optional<std::string> unreadable_template(const Settings& settings) {
    for (const std::string* path :
         {&settings.message(), &settings.logon_ansi(), &settings.logon_bbs(), &settings.logon_rip(),
          &settings.expired_ansi(), &settings.expired_bbs(), &settings.expired_rip()}) {
        // An empty path means that no such template is configured, which does not stop a run.
        if (path->empty()) continue;
        platform::TextFile file;
        if (file.open(*path, platform::TextFile::Mode::read)) continue;
        std::string problem = "A run would stop at a template it cannot read: " + *path;
        if (const auto kind = file.refused_kind())
            problem += " (" + std::string(platform::refusal_reason(*kind)) + ")";
        return problem;
    }
    return std::nullopt;
}

// The table for the day, once the settings are known to be usable.
int print_preview(Settings& settings, const ProgramSwitches& switches, const CalendarDate& day,
                  std::FILE* out) {
    // Refused as a run refuses them, so that a preview never promises what
    // the night will not do.
    const RunOptions options = run_options(settings, switches);
    // The conference matters only when there is a message template to send. Both ends are valid:
    // with 5 conferences, 1 to 5 pass, and 0 and 6 are refused.
    Board& board = settings.board();
    if (!settings.message().empty() &&
        (options.conference < 1 || options.conference > board.paths.conference_count))
        return fail("Invalid conference: " + std::to_string(options.conference) + ".");
    if (!settings.language_name(options.language))
        return fail("Invalid language number: " + std::to_string(options.language) + ".");

    if (const auto problem = unreadable_template(settings)) return fail(*problem);

    const PreviewSetup setup = preview_setup(settings, options, day.day_number());
    PreviewJournal view;
    view.day = day;
    CalendarDate today;
    today.set_to_today();
    // A later day is previewed as if the nights up to it are run; --force
    // makes a run ignore the journal.
    if (!switches.force && day.day_number() <= today.day_number()) {
        NightPlan plan = plan_night(settings.home_dir(), settings.ini().path(), day,
                                    JournalMode::fake, [] { return std::vector<CalendarDate>{}; });
        // Such a plan would end the night too, so its message takes the place of the table.
        if (plan.verdict == NightVerdict::fatal) return fail(plan.message);
        view.journal = std::move(plan.journal.journal);
        // With -1 a run still goes on a day that is done, so the day is not marked as done then.
        view.day_done = plan.verdict == NightVerdict::day_done && !options.first_run;
        view.missed = plan.missed;
    }
    std::vector<PreviewEntry> entries;
    // User records are numbered from 1, so the count itself is the last valid number.
    const long count = user_count(board);
    for (long n = 1; n <= count; ++n) {
        entries.push_back(preview_user(static_cast<std::uint32_t>(n), read_user(board, n), setup));
        // Works on the entry just added: preview_user first says what the settings call for, and
        // the journal then adjusts it. For a later day or under --force the view holds no journal
        // data.
        apply_journal(entries.back(), setup, view);
    }

    for (const std::string& line : preview_table(entries, day)) {
        (void)std::fputs(line.c_str(), out);
        (void)std::fputc('\n', out);
    }
    (void)std::fflush(out);
    // An empty user base is no failure; the table is printed and the exit code is still 0.
    return 0;
}

}  // namespace

std::optional<int> answer_report(int argc, const char* const* argv, std::FILE* out) {
    bool wanted = false;
    for (int i = 1; i < argc; ++i)
        wanted = wanted || std::strcmp(argv[i], "--report") == 0;
    // Returns before anything is changed, so that the caller can go on to an ordinary run.
    if (!wanted) return std::nullopt;

    // Nothing is drawn and nothing asked, at a terminal as under cron: a
    // box's message goes to standard error as one line.
    platform::force_headless(true);

    const ReportArguments arguments = split_arguments(argc, argv);
    if (arguments.date_missing) return fail("--date needs a date, as YYYY-MM-DD");
    CalendarDate day;
    // Without --date the preview is for today.
    day.set_to_today();
    if (arguments.date) {
        const std::optional<CalendarDate> given = parse_iso_date(*arguments.date);
        if (!given) return fail("Not a date as YYYY-MM-DD: \"" + *arguments.date + "\"");
        day = *given;
    }

    ProgramSwitches switches;
    // The list has no closing null pointer; the parser goes by the count and adds one to its own
    // copy. --force is still in the list and is taken out there.
    switches.parse_arguments(static_cast<int>(arguments.rest.size()), arguments.rest.data());
    if (switches.set.error() != ParseError::none) {
        return fail(
            command_line_error_message(switches.set.error(), switches.set.error_position()));
    }
    // The usage text and the setup program have no place in a report, so these switches are
    // refused instead of ignored.
    if (switches.wants_usage() || switches.setup.present())
        return fail("--report takes fpath, --date, -1, -C, -L, -F and -M only");

    // Asked before any path is resolved, because a mistake in the drive map would otherwise look
    // like a missing file or BBS.
    if (auto error = platform::drive_map_error()) return fail(*error);
    if (auto error = platform::missing_drive_root_error()) return fail(*error);

    // Must stand before the settings are loaded: that opens the BBS's data files, and a damaged
    // one has to be reported the same way as other errors.
    install_fatal_error_box();
    const std::string ini_path = switches.configuration_path();
    Settings settings(platform::program_path(), ini_path);
    // A run may ask the user or go into setup at this point; a report asks nothing, so any status
    // but loaded ends it.
    if (settings.status() != SettingsStatus::loaded) return fail(settings_problem(settings));

    return print_preview(settings, switches, day, out);
}

}  // namespace zelmora
