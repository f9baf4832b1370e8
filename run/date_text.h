#pragma once
// A date written out for people: the run's messages and log give it as the
// BBS does (03/15/2026), the journal and the preview as a sortable ISO date
// (2026-03-15), which a script or a spreadsheet reads as it is.

#include <string>

#include "run/calendar_date.h"

namespace zelmora {

std::string slash_date(const CalendarDate& date);  // MM/DD/YYYY
std::string iso_date(const CalendarDate& date);    // YYYY-MM-DD

}  // namespace zelmora
