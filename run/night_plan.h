#pragma once
// What a run must know before it writes anything: that no other run holds
// the board, what the journal says today's runs already did, whether the
// clock can be trusted, and how many nights were missed. A run that cannot
// go on stops here, having written nothing.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/run_lock.h"
#include "run/calendar_date.h"
#include "run/journal_file.h"
#include "run/run_journal.h"
#include "run/run_recorder.h"

namespace zelmora {

enum class NightVerdict {
    go,        // do the run
    day_done,  // a run already completed today: write nothing new, log that
    busy,      // another run holds the lock
    refused,   // the clock is behind the board
    fatal,     // the journal or the lock cannot be used
};

struct NightPlan {
    NightVerdict verdict = NightVerdict::fatal;
    // Why the run does not go on: for busy and refused the whole line for
    // standard error; for fatal the message of the error box.
    std::string message;
    std::string warning;  // a line to say when it does (a file system without locks)
    platform::RunLock lock;
    LoadedJournal journal;
    std::string journal_path;  // DOS or host path of the journal
    std::optional<CalendarDate> last_completed;
    int missed = 0;
};

// Where the journal and the lock live: beside the log, in the program's
// directory, named after the configuration file.
std::string journal_path_for(const std::string& home_dir, const std::string& ini_path);
std::string lock_path_for(const std::string& home_dir, const std::string& ini_path);

// `last_calls` is asked only when the journal knows no completed run. A
// fake run takes no lock and is never refused: it writes nothing.
NightPlan plan_night(const std::string& home_dir, const std::string& ini_path,
                     const CalendarDate& today, JournalMode mode,
                     const std::function<std::vector<CalendarDate>()>& last_calls);

}  // namespace zelmora
