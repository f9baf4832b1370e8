#pragma once
// English names the templates and the log print for dates.

#include <string_view>

namespace zelmora {

// "January" .. "December" for 1..12; empty for any other number.
std::string_view month_name(int month);
// "Sunday" .. "Saturday" for 0..6; empty for any other number.
std::string_view weekday_name(int weekday);
// "st", "nd", "rd" or "th" for a day of the month: 1st, 2nd, 3rd, 4th ... 11th ... 21st.
std::string_view ordinal_suffix(int number);

}  // namespace zelmora
