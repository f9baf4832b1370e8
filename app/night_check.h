#pragma once
// The configuration check's look at what a run meets before its first
// write: the run journal (read as a run reads it), the run lock (asked
// about, never taken) and the clock (judged as a run judges it). Each that
// would stop a run is a reason; a day already done is not, since a run then
// starts, does nothing new and exits 0.

#include <string>

#include "app/board_check.h"
#include "app/check_report.h"
#include "run/calendar_date.h"

namespace zelmora {

struct ProgramSwitches;

// `home_dir` is the program's directory and `ini_path` the configuration
// file, which name the journal and the lock as a run names them; `board` is
// where the last calls are read when the journal knows no completed run.
void check_night(const std::string& home_dir, const std::string& ini_path,
                 const BoardFindings& board, const ProgramSwitches& switches,
                 const CalendarDate& today, CheckReport& report);

}  // namespace zelmora
