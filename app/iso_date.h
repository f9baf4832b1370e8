#pragma once
// A date as the host's tools write it, YYYY-MM-DD.

#include <optional>
#include <string_view>

#include "run/calendar_date.h"

namespace zelmora {

// The date, or nothing when the text is not exactly four digits, '-', two
// digits, '-', two digits naming a day that exists in the years 1 to 9999.
std::optional<CalendarDate> parse_iso_date(std::string_view text);

}  // namespace zelmora
