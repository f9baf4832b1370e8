#pragma once
// The part of the transaction log that says what the run did, action by
// action, so that the log alone tells why six subscribers were warned and
// two were e-mailed: each e-mail with its message numbers, each bulletin
// file, each reminder caught up for a missed night, and what was skipped
// because an earlier run of the day had done it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "run/run_journal.h"
#include "run/run_recorder.h"

namespace zelmora {

using NameOfRecord = std::function<std::string(std::uint32_t record)>;

// "[Actions]" and its lines, each without its line end. `missed` nights
// before today were caught up (none: 0).
std::vector<std::string> action_section(const std::vector<ActionReport>& reports,
                                        const NameOfRecord& name_of, const CalendarDate& today,
                                        int missed);

// For a run over a date already done: when the run that completed it
// started, and what the runs of that date did.
std::vector<std::string> day_done_section(const RunJournal& journal, const CalendarDate& date,
                                          const NameOfRecord& name_of);

}  // namespace zelmora
