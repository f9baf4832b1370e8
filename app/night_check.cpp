/*
 * Works out how a run started now would fare before its first write, and puts the findings into a
 * CheckReport. The work goes in a fixed order: the journal, the lock, the clock. The journal step
 * hands what it loaded to the clock step, which needs the date of the last completed run; an empty
 * result there means that the journal could not be used. A finding that would end a run is entered
 * as a problem, anything else as an item. The switches shape this verdict: a held lock is a
 * problem for a real run and an item for a fake one.
 */
#include "app/night_check.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "app/exit_code.h"
#include "app/program_switches.h"
#include "bbs/data_files.h"
#include "bbs/user_base.h"
#include "config/path_reasons.h"
#include "platform/path_probe.h"
#include "platform/run_lock.h"
#include "run/bbs_date.h"
#include "run/clock_check.h"
#include "run/date_text.h"
#include "run/journal_file.h"
#include "run/missed_nights.h"
#include "run/night_plan.h"

namespace zelmora {

namespace {

// Dates and times as the run's own lines give them.
std::string shown(const CalendarDate& date) {
    return slash_date(date);
}

std::string shown(const JournalStamp& when) {
    // Two digits each and two colons take 8 characters and the closing null; snprintf cuts a
    // longer text off instead of writing past the buffer.
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", when.hour, when.minute, when.second);
    return text;
}

// Probes the path at the moment of the call, so the text tells the state of the file as it is now,
// and may differ between two calls.
std::string shown_created(const std::string& path) {
    return shown_path(path, platform::probe_path(path));
}

// Adds a plain "s" for every count but 1, so 0 gives "0 runs"; it suits only words that form their
// plural that way.
std::string plural(std::size_t count, const std::string& word) {
    return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

// The valid last-call dates of the board's users, read as a run reads them
// for its clock check: without locks, nothing written back.
std::vector<CalendarDate> last_calls(const BoardFindings& found) {
    // A board of its own, given nothing but the main path that the board check found; the caller
    // must have made sure that there is one.
    Board board;
    board.paths.set_main_path(found.main_path);
    std::vector<CalendarDate> dates;
    for (const std::string& text : last_call_texts_unlocked(board)) {
        CalendarDate date;
        // A text that does not parse as a valid date is dropped without a word, so the result can
        // be shorter than the list of users, or empty.
        if (parse_bbs_date(date, text) == DateParse::valid) dates.push_back(date);
    }
    return dates;
}

// What the journal says about the runs and about today. Nothing when a run
// would stop at it.
std::optional<LoadedJournal> check_journal(const std::string& home_dir, const std::string& ini_path,
                                           const ProgramSwitches& switches,
                                           const CalendarDate& today, CheckReport& report) {
    constexpr std::string_view label = "Run journal";
    JournalLoad load = load_journal(journal_path_for(home_dir, ini_path));
    // An unusable journal is told apart from a missing one: this branch has an error to report,
    // while a missing file still comes back as loaded, with exists false.
    if (!load.loaded) {
        report.problem(label, "a run would stop before writing anything: " + load.error,
                       load.error);
        return std::nullopt;
    }
    const LoadedJournal& loaded = *load.loaded;
    const RunJournal& journal = loaded.journal;
    const std::string where = shown_created(created_path(home_dir, journal_file_name(ini_path)));
    // A missing file and one without runs come to the same for the next run; the loaded journal is
    // still returned, so the clock step goes on to the board's last calls.
    if (!loaded.exists || journal.empty()) {
        report.item(label, where + (loaded.exists ? ": holds no run yet" : ": missing") +
                               "; the next run is a first run, which remembers no earlier night");
        return std::move(load.loaded);
    }

    // Stays empty when the journal holds runs but none of them completed.
    const std::optional<CalendarDate> last = journal.last_completed_date();
    report.item(label, where + ": " + plural(journal.runs().size(), "run") +
                           (last ? ", the last completed on " + shown(*last)
                                 : std::string(", none of them completed")));
    if (loaded.torn_tail)
        report.item(label,
                    "its last line was cut short while it was written (a run stopped then); a run "
                    "leaves that line out");

    // Must come before the question whether today is done: under --force a finished day is done
    // again, so the lines below would be untrue.
    if (switches.force) {
        report.item(label, "--force ignores it: a run now posts and writes everything again");
        // The loaded journal is a member of a local, which a return statement would copy unless it
        // is moved. The references into it taken above are not used afterwards.
        return std::move(load.loaded);
    }
    // A completed run today settles the matter, so earlier attempts of the same day that did not
    // end are not mentioned.
    if (const JournalRun* done = journal.completed_run_on(today)) {
        std::string text = "today, " + shown(today) + ", is already done, by the run started at " +
                           shown(done->started) + ": ";
        text += switches.first_run.present()
                    ? "with -1 a run still goes, and skips what the journal holds"
                    : "a run now posts and writes nothing new, and exits 0";
        report.item(label, text);
        return std::move(load.loaded);
    }
    // Gathered for the day as a whole, not for one run, and so it is fetched once before the loop.
    // When it is empty, the line below leaves out the part about redoing actions.
    const std::vector<BegunAction> unfinished = journal.interrupted(today);
    for (const JournalRun& run : journal.runs()) {
        if (run.started.date == today && !run.ended) {
            report.item(label, "a run of today, started at " + shown(run.started) +
                                   ", did not complete; the next run finishes what it began" +
                                   (unfinished.empty()
                                        ? std::string()
                                        : " and redoes the " + plural(unfinished.size(), "action") +
                                              " it left unfinished"));
            // One line is enough: the first run of today without an end is named, and later ones
            // would repeat the same count.
            break;
        }
    }
    // A fake run catches nothing up: it sends nothing.
    if (const int missed = missed_nights(today, last); missed > 0 && !switches.fake_run.present()) {
        CalendarDate first;
        // The missed nights lie strictly between the last completed run and today. With a last run
        // on 10 March and today 13 March, the first is 11 March and the end 12 March; for a single
        // night only the first is shown.
        first.set_from_day_number(last->day_number() + 1);
        CalendarDate end;
        end.set_from_day_number(today.day_number() - 1);
        report.item(label, plural(static_cast<std::size_t>(missed), "night") + " since the last " +
                               (missed > 1 ? "completed run were" : "completed run was") +
                               " not run (" + shown(first) +
                               (missed > 1 ? " to " + shown(end) : std::string()) +
                               "); a run now sends the reminders due on them");
    }
    return std::move(load.loaded);
}

// Turns the state of the lock into one line of the report. A fake run takes no lock, so for it
// neither a held lock nor one that cannot be opened counts as a problem.
void check_lock(const std::string& home_dir, const std::string& ini_path,
                const ProgramSwitches& switches, CheckReport& report) {
    constexpr std::string_view label = "Run lock";
    // The lock's name as a run gives it, in the directory as a run creates it.
    const std::string path = created_path(home_dir, lock_path_for("", ini_path));
    const std::string where = shown_created(path);
    const platform::RunLockProbe probe = platform::probe_run_lock(path);
    const bool fake = switches.fake_run.present();
    using State = platform::RunLockProbe::State;
    switch (probe.state) {
        case State::missing:
            report.item(label, where + ": missing; a run creates it and takes the lock");
            return;
        case State::free:
            report.item(label, where + ": not held; a run takes it");
            return;
        case State::held: {
            // The holder's process number may be unknown even though the lock is held.
            const std::string who = probe.holder ? "process " + std::to_string(*probe.holder)
                                                 : std::string("another process");
            if (fake) {
                report.item(label, where + ": held by " + who +
                                       "; a fake run (-F) takes no lock and is not stopped");
                return;
            }
            report.problem(label, "the run lock " + where + " is held by " + who +
                                      ": another run is in progress on this board, and a run "
                                      "now would end at once (exit code " +
                                      std::to_string(exit_status(ExitCode::busy)) + ")");
            return;
        }
        // Entered as an item, because a run goes on without the lock; the sysop then has to keep
        // two runs apart.
        case State::unsupported:
            report.item(label, where + ": the file system takes no locks (" +
                                   std::strerror(probe.error) +
                                   "); a run goes on without one, so make sure no two runs "
                                   "start at once");
            return;
        case State::failed: {
            // ELOOP gets words of its own, since the system's text for it speaks of too many
            // levels of links, which would mislead here.
            const std::string why = probe.error == ELOOP
                                        ? "is a symbolic link, which a run does not lock through"
                                        : std::string(
                                              "cannot be opened for writing by this "
                                              "user (") +
                                              std::strerror(probe.error) + ")";
            if (fake)
                report.item(label, where + " " + why + "; a fake run (-F) takes no lock");
            else
                report.problem(label, "the run lock " + where + " " + why +
                                          "; a run would stop before writing anything");
            return;
        }
    }
}

// Judges today's date by the first measure that applies: the last completed run in the journal, or
// else the board's last calls. The order of the early returns matters: --force and -F come first
// because no date stops such a run, and the journal must be known to be usable before it is asked.
void check_clock_in_force(const std::optional<LoadedJournal>& journal, const BoardFindings& board,
                          const ProgramSwitches& switches, const CalendarDate& today,
                          CheckReport& report) {
    constexpr std::string_view label = "Clock";
    const std::string date = shown(today);
    if (switches.force) {
        report.item(label, "today is " + date + "; --force runs whatever the date");
        return;
    }
    if (switches.fake_run.present()) {
        report.item(label, "today is " + date + "; a fake run (-F) is never refused");
        return;
    }
    if (!journal) {
        report.item(label, "today is " + date + "; not checked, since the run journal is unusable");
        return;
    }
    const std::string refusal = ": a run would refuse to start (exit code " +
                                std::to_string(exit_status(ExitCode::refused)) +
                                "); is the clock right? (--force runs anyway)";
    if (const std::optional<CalendarDate> last = journal->journal.last_completed_date()) {
        // The last completed run decides alone: the list of last calls is passed empty, and the
        // board is not read.
        if (check_clock(today, last, {}).verdict == ClockVerdict::plausible)
            report.item(label, "today, " + date +
                                   ", is not earlier than the last completed run, of " +
                                   shown(*last));
        else
            report.problem(label, "today's date " + date +
                                      " is earlier than the last completed run, of " +
                                      shown(*last) + refusal);
        return;
    }
    if (!board.found) {
        report.item(label, "today is " + date +
                               "; not checked against the board's last calls, since the board "
                               "was not found");
        return;
    }
    // Not const, because the selection further down reorders it.
    std::vector<CalendarDate> calls = last_calls(board);
    const ClockCheck check = check_clock(today, std::nullopt, calls);
    const std::string counts = std::to_string(later_calls_that_refuse) + " of the " +
                               std::to_string(newest_calls_looked_at) + " newest last calls";
    // Any other verdict must bring its evidence, the date shown in the message, which is read here
    // without asking.
    if (check.verdict != ClockVerdict::plausible) {
        report.problem(label, "today's date " + date + " is earlier than " + counts + " (" +
                                  shown(*check.evidence) + " and later)" + refusal);
        return;
    }
    // This also guards the selection below: with fewer dates than that, the position it asks for
    // would be the end of the list or beyond, and there would be no date to show.
    if (calls.size() < later_calls_that_refuse) {
        report.item(label, "today is " + date + "; the board has " +
                               plural(calls.size(), "valid last call") +
                               ", too few to judge the clock by, so a run does not refuse it");
        return;
    }
    // Positions count from 0, so the seventh date stands at 6. The message below says "seventh" in
    // words and has to change together with later_calls_that_refuse.
    const auto seventh = calls.begin() + static_cast<std::ptrdiff_t>(later_calls_that_refuse - 1);
    // Larger day numbers go first, so the position counts from the newest call. nth_element puts
    // just this one date in its sorted place, which is all the message needs, and leaves the
    // others in no particular order.
    std::nth_element(calls.begin(), seventh, calls.end(),
                     [](const CalendarDate& a, const CalendarDate& b) {
                         return a.day_number() > b.day_number();
                     });
    report.item(label, "fewer than " + counts + " are later than today, " + date +
                           " (the seventh newest is " + shown(*seventh) +
                           "); with no completed run in the journal, a run judges the clock by "
                           "them");
}

}  // namespace

void check_night(const std::string& home_dir, const std::string& ini_path,
                 const BoardFindings& board, const ProgramSwitches& switches,
                 const CalendarDate& today, CheckReport& report) {
    // Must run first, as the clock step takes its result. The lock is checked even when the
    // journal is unusable, so that one check shows both problems.
    const std::optional<LoadedJournal> journal =
        check_journal(home_dir, ini_path, switches, today, report);
    check_lock(home_dir, ini_path, switches, report);
    check_clock_in_force(journal, board, switches, today, report);
}

}  // namespace zelmora
