/*
 * Decides whether a run may go on, in an order that matters: the lock is taken first, then the
 * journal is loaded, then the clock is checked against it, and last the journal is asked whether
 * today is already done. Each failed step fills in the verdict and returns at once, so later
 * fields of the plan keep their defaults. The lock travels inside the returned plan.
 */
#include "run/night_plan.h"

#include <cstring>
#include <utility>

#include "platform/printable_text.h"
#include "run/clock_check.h"
#include "run/missed_nights.h"

namespace zelmora {

namespace {

std::string stem(const std::string& ini_path) {
    std::string name = journal_file_name(ini_path);
    // Relies on journal_file_name() ending in a four-character extension; a shorter name would
    // make the size wrap around.
    name.resize(name.size() - 4);  // without ".jnl"
    return name;
}

std::string busy_line(const platform::RunLock& lock) {
    const std::string file = platform::printable_text(lock.host_path());
    const std::string who = lock.holder() ? "process " + std::to_string(*lock.holder())
                                          : std::string("another process");
    return "Zelmora - Busy: another run is in progress on this board (" + file + " is held by " +
           who + "); nothing was written.";
}

}  // namespace

std::string journal_path_for(const std::string& home_dir, const std::string& ini_path) {
    return home_dir + journal_file_name(ini_path);
}

std::string lock_path_for(const std::string& home_dir, const std::string& ini_path) {
    return home_dir + stem(ini_path) + ".lck";
}

NightPlan plan_night(const std::string& home_dir, const std::string& ini_path,
                     const CalendarDate& today, JournalMode mode,
                     const std::function<std::vector<CalendarDate>()>& last_calls) {
    NightPlan plan;
    plan.journal_path = journal_path_for(home_dir, ini_path);

    // A fake run skips this block, so its plan carries a lock that was never tried.
    if (mode != JournalMode::fake) {
        plan.lock = platform::RunLock::try_acquire(lock_path_for(home_dir, ini_path));
        switch (plan.lock.result()) {
            case platform::RunLock::Result::acquired:
                break;
            case platform::RunLock::Result::held:
                plan.verdict = NightVerdict::busy;
                plan.message = busy_line(plan.lock);
                return plan;
            case platform::RunLock::Result::unsupported:
                // Refusing would stop every night on such a file system.
                plan.warning = "Zelmora - Warning: the run lock " +
                               platform::printable_text(plan.lock.host_path()) +
                               " cannot be taken (" + std::strerror(plan.lock.error()) +
                               "); make sure no two runs start at once.";
                break;
            case platform::RunLock::Result::failed:
                plan.verdict = NightVerdict::fatal;
                plan.message = "The run lock " +
                               platform::printable_text(plan.lock.host_path().empty()
                                                            ? lock_path_for(home_dir, ini_path)
                                                            : plan.lock.host_path()) +
                               " cannot be created: " + std::strerror(plan.lock.error()) +
                               "; nothing was written.";
                return plan;
        }
    }

    // Loaded after the lock is settled, so that a run holding it does not decide on a journal that
    // another run is still changing.
    JournalLoad load = load_journal(plan.journal_path);
    if (!load.loaded) {
        plan.verdict = NightVerdict::fatal;
        plan.message = load.error;
        return plan;
    }
    plan.journal = std::move(*load.loaded);
    plan.last_completed = plan.journal.journal.last_completed_date();

    // A forced run passes over both the clock check and the day-done test, though it still needs
    // the lock and a readable journal. It leaves missed at 0, so this plan reports no nights to
    // catch up.
    if (mode == JournalMode::forced) {
        plan.verdict = NightVerdict::go;
        return plan;
    }
    if (mode != JournalMode::fake) {
        // A known completed run is evidence enough for the clock, so last_calls() is called only
        // without one; it must therefore be callable whenever the mode is neither fake nor forced.
        const ClockCheck clock =
            check_clock(today, plan.last_completed,
                        plan.last_completed ? std::vector<CalendarDate>{} : last_calls());
        if (clock.verdict != ClockVerdict::plausible) {
            plan.verdict = NightVerdict::refused;
            plan.message = clock_refusal_line(clock, today);
            return plan;
        }
    }
    // Fake runs come here too, so they can also end as day_done.
    if (plan.journal.journal.completed_run_on(today) != nullptr) {
        plan.verdict = NightVerdict::day_done;
        return plan;
    }
    plan.missed = missed_nights(today, plan.last_completed);
    plan.verdict = NightVerdict::go;
    return plan;
}

}  // namespace zelmora
