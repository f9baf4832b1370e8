#pragma once
// The BBS's date texts, "MM-DD-YY", as stored in the user records.

#include <string_view>

#include "run/calendar_date.h"

namespace zelmora {

enum class DateParse : unsigned char {
    valid = 0,
    invalid = 1,  // the text names no date; the date keeps its previous value
    empty = 2,    // no text; the date becomes 1 January of year 1
};

// Reads month, day and two-digit year from the character pairs at positions
// 1-2, 4-5 and 7-8 of `text` (the separators are not looked at). Two-digit
// years below 90 are 20xx, the others 19xx. An absent text is an empty view.
DateParse parse_bbs_date(CalendarDate& date, std::string_view text);

}  // namespace zelmora
