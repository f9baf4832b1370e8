#include "run/run_loop.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "bbs/data_files.h"
#include "bbs/user_base.h"
#include "platform/stop_request.h"
#include "run/action_log.h"
#include "run/after_screen_report.h"
#include "run/classified_user.h"
#include "run/logon_bulletins.h"
#include "run/message_writer.h"
#include "run/missed_nights.h"
#include "run/renewal_run.h"
#include "run/run_recorder.h"
#include "run/run_screen.h"
#include "run/transaction_log.h"
#include "ui/keyboard.h"

namespace zelmora {

namespace {

// A reminder due on a night the board was not run goes out now, once:
// unless a run of one of those nights (stopped before it completed) already
// sent it. Nothing in a first run, which reminds everyone in the window.
std::optional<CalendarDate> catch_up_for(RenewalRun& run, const ClassifiedUser& user) {
    RunState& state = run.state();
    if (state.options().first_run || state.missed_nights() <= 0 || state.recorder() == nullptr)
        return std::nullopt;
    const std::optional<CalendarDate> due = missed_reminder_day(
        user.classification, run.rules().days_warning, state.today(), state.missed_nights());
    if (!due || state.recorder()->journal().mailed_between(user.record, due->day_number(),
                                                           state.today().day_number() - 1))
        return std::nullopt;
    return due;
}

void process_record(RenewalRun& run, std::uint32_t n) {
    RunState& state = run.state();
    ClassifiedUser& user = state.subscriber();
    user = classify_user(n, read_user(run.board(), static_cast<long>(n)), run.rules());
    run.log().add(user);
    run.counters().bump(user.classification.status);

    run.screen().show_subscriber(user, run.counters());

    if (const std::optional<CalendarDate> due = catch_up_for(run, user))
        send_reminder(state, due);
    else if (user.actions.remind)
        send_reminder(state);
    if (user.actions.logon_bulletins) write_logon_bulletins(state);
    if (user.actions.expired_bulletins) write_expired_bulletins(state);
    run.screen().advance();
}

// The name the log shows for a record: every record an action was taken for
// is listed under its category. The loop lists the records in record order,
// so each list is searched by halves: the actions section asks once per
// action, and a scan of the lists made that cost grow with the square of the
// board.
std::string name_in(const LogReport& log, std::uint32_t record) {
    for (SubscriberCategory category : all_categories) {
        const auto& list = log.list(category);
        const auto at = std::lower_bound(
            list.begin(), list.end(), record,
            [](const LoggedSubscriber& user, std::uint32_t n) { return user.record < n; });
        if (at != list.end() && at->record == record) return std::string(log.name(*at));
    }
    return {};
}

// The actions section, or, over a day already done, what that day did.
std::vector<std::string> action_lines(RenewalRun& run) {
    RunState& state = run.state();
    const RunRecorder* recorder = state.recorder();
    if (recorder == nullptr) return {};
    const LogReport& log = run.log();
    const NameOfRecord name_of = [&log](std::uint32_t n) { return name_in(log, n); };
    if (state.day_done()) return day_done_section(recorder->journal(), state.today(), name_of);
    return action_section(recorder->reports(), name_of, state.today(), state.missed_nights());
}

}  // namespace

RunOutcome run_loop(RenewalRun& run) {
    run.screen().show(run.counters());

    // A 32-bit counter, so user files of any size are processed whole.
    const std::int64_t count = run.user_count();
    RunState& state = run.state();
    for (std::int64_t i = 0; i < count; ++i) {
        // Between records, never inside one: what a record started (an
        // e-mail, a bulletin) is finished before the run gives way.
        if (platform::stop_requested()) break;
        idle_release();
        process_record(run, static_cast<std::uint32_t>(i + 1));
    }
    // Open since the first e-mail; a close that fails says so before the
    // run counts as done.
    state.message_writer().close_files();
    // So are the user files the bookkeeping wrote to: on a network share a
    // delayed write error shows at the close, and the run must not count as
    // done (nor its log say so) when a counter may not be stored.
    run.board().files.close_checked();
    if (platform::stop_requested()) return RunOutcome::stopped;

    // A journal that could not be written stopped the actions after it; the
    // log says so among its errors.
    if (state.recorder() != nullptr && state.recorder()->journal_error()) {
        const std::string line =
            *state.recorder()->journal_error() + "; the actions after it were not done";
        state.note_unwritten(line);
        report_after_screen(stderr, "Zelmora - Error: " + line);
    }
    LogReport& log = run.log();
    log.actions = action_lines(run);
    log.failures = state.bulletin_failures();
    if (!write_log(run.log_path(), log)) state.set_something_unwritten();
    // Asked to end while the log was written: the log is whole, but the
    // caller still learns that the program was stopped.
    return platform::stop_requested() ? RunOutcome::stopped : RunOutcome::completed;
}

}  // namespace zelmora
