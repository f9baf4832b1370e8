#include "run/run_loop.h"

#include <cstdint>

#include "bbs/user_base.h"
#include "platform/stop_request.h"
#include "run/classified_user.h"
#include "run/logon_bulletins.h"
#include "run/message_writer.h"
#include "run/renewal_run.h"
#include "run/run_screen.h"
#include "run/transaction_log.h"
#include "ui/keyboard.h"

namespace zelmora {

namespace {

void process_record(RenewalRun& run, std::uint32_t n) {
    RunState& state = run.state();
    ClassifiedUser& user = state.subscriber();
    user = classify_user(n, read_user(run.board(), static_cast<long>(n)), run.rules());
    run.log().add(user);
    run.counters().bump(user.classification.status);

    run.screen().show_subscriber(user, run.counters());

    if (user.actions.remind) send_reminder(state);
    if (user.actions.logon_bulletins) write_logon_bulletins(state);
    if (user.actions.expired_bulletins) write_expired_bulletins(state);
    run.screen().advance();
}

}  // namespace

RunOutcome run_loop(RenewalRun& run) {
    run.screen().show(run.counters());

    // A 32-bit counter, so user files of any size are processed whole.
    const std::int64_t count = run.user_count();
    for (std::int64_t i = 0; i < count; ++i) {
        // Between records, never inside one: what a record started (an
        // e-mail, a bulletin) is finished before the run gives way.
        if (platform::stop_requested()) return RunOutcome::stopped;
        idle_release();
        process_record(run, static_cast<std::uint32_t>(i + 1));
    }
    if (platform::stop_requested()) return RunOutcome::stopped;

    LogReport& log = run.log();
    log.failures = run.state().bulletin_failures();
    write_log(run.log_path(), compose_log(log));
    // Asked to end while the log was written: the log is whole, but the
    // caller still learns that the program was stopped.
    return platform::stop_requested() ? RunOutcome::stopped : RunOutcome::completed;
}

}  // namespace zelmora
