#pragma once
// What the run journal changes in a preview: an action a run of that day
// already did is not done again, a day whose run completed gets nothing
// new, and a reminder due on a night the board was not run goes out late.

#include <cstdint>

#include "run/calendar_date.h"
#include "run/run_journal.h"
#include "run/run_preview.h"

namespace zelmora {

struct PreviewJournal {
    RunJournal journal;
    CalendarDate day;       // the day previewed
    bool day_done = false;  // a run of that day completed (and -1 is not given)
    int missed = 0;         // nights before that day the board was not run
};

void apply_journal(PreviewEntry& entry, const PreviewSetup& setup, const PreviewJournal& view);

}  // namespace zelmora
