#include "run/run_loop.h"

#include <cstdint>

#include "bbs/user_base.h"
#include "config/settings.h"
#include "platform/stop_request.h"
#include "run/after_screen_report.h"
#include "run/logon_bulletins.h"
#include "run/message_writer.h"
#include "run/missed_nights.h"
#include "run/renewal_run.h"
#include "run/run_recorder.h"
#include "run/run_screen.h"
#include "run/subscriber_classification.h"
#include "run/transaction_log.h"
#include "ui/keyboard.h"

namespace zelmora {

namespace {

constexpr std::int16_t every_day = 32767;

void process_record(RenewalRun& run, const ClassificationRules& rules) {
    const std::uint32_t n = run.current_record();
    const UserRecord& user = read_user(static_cast<long>(n));
    CurrentSubscriber& who = run.subscriber();
    who.name = user.name();
    who.security_level = user.security_level();
    const std::string expiry = user.expiry_text();
    const std::string last_call = user.last_call_text();

    const SubscriberClassification result =
        classify_subscriber(who.security_level, expiry, last_call, rules);
    who.days_left = result.days_left;
    who.days_since_last_call = result.days_since_last_call;
    who.expiry_date = result.expiry_date;
    who.last_call_date = result.last_call_date;
    if (result.category) run.log().add(*result.category, n);
    run.bump_counter(result.status);

    draw_subscriber(run, result.status);

    // A reminder due on a night the board was not run goes out now, once:
    // unless a run of one of those nights (stopped before it completed)
    // already sent it.
    if (!run.first_run() && run.missed_nights() > 0 && run.recorder() != nullptr) {
        const std::optional<CalendarDate> due =
            missed_reminder_day(result, rules.days_warning, run.today(), run.missed_nights());
        if (due && !run.recorder()->journal().mailed_between(n, due->day_number(),
                                                             rules.today_day_number - 1))
            send_reminder(run, due);
    }

    if (result.status == SubscriberStatus::warned) {
        if (who.days_left == rules.days_warning || run.first_run()) send_reminder(run);
        write_logon_bulletins(run);
    } else if (result.status == SubscriberStatus::expired_today) {
        write_expired_bulletins(run);
    }
    advance_list(run);
}

}  // namespace

RunOutcome run_loop(RenewalRun& run) {
    draw_run_screen(run);
    run.set_current_record(0);
    run.set_list_row(0);

    Settings& settings = run.settings();
    // Warn every day; only the settings in memory change.
    if (settings.days_warning() == 0) settings.set_days_warning(every_day);

    ClassificationRules rules;
    rules.pay_level = settings.pay_level();
    rules.and_above = settings.pay_level_or_higher() != 0;
    rules.days_warning = settings.days_warning();
    rules.first_run = run.first_run();
    rules.today_day_number = run.today_day_number();

    // A 32-bit counter, so user files of any size are processed whole.
    const std::int64_t count = run.user_count();
    for (std::int64_t i = 0; i < count; ++i) {
        // Between records, never inside one: what a record started (an
        // e-mail, a bulletin) is finished before the run gives way.
        if (platform::stop_requested()) return RunOutcome::stopped;
        run.set_current_record(run.current_record() + 1);
        idle_release();
        process_record(run, rules);
    }
    if (platform::stop_requested()) return RunOutcome::stopped;

    // A journal that could not be written stopped the actions that follow;
    // the log says so among its errors.
    if (run.recorder() != nullptr && run.recorder()->journal_error()) {
        const std::string line =
            *run.recorder()->journal_error() + "; the actions after it were not done";
        run.note_unwritten(line);
        report_after_screen(stderr, "Zelmora - Error: " + line);
    }
    if (!run.log().write()) run.set_something_unwritten();
    // Asked to end while the log was written: the log is whole, but the
    // caller still learns that the program was stopped.
    return platform::stop_requested() ? RunOutcome::stopped : RunOutcome::completed;
}

}  // namespace zelmora
