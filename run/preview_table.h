#pragma once
// The preview as a table: a header line, one tab-separated line per user and
// the totals last, so that column -t, awk and spreadsheets take it as it is.

#include <string>
#include <vector>

#include "run/calendar_date.h"
#include "run/run_preview.h"

namespace zelmora {

// The lines, without their line ends. Text from the user file is shown in
// UTF-8, and a control character (a tab would split a column) as '?'.
std::vector<std::string> preview_table(const std::vector<PreviewEntry>& entries,
                                       const CalendarDate& day);

}  // namespace zelmora
