#pragma once
// Turns one template line into one output line, filling in the @-codes with
// the current subscriber's, the board's and the clock's values. The BBS's
// own colour codes (@X0F, @0F@) pass through unchanged; a code can be padded
// or cut to a width (@USER:20@, @USER:-20@) and @COL:n@ pads to column n.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "run/calendar_date.h"

namespace zelmora {

class RunState;

class TemplateExpander {
  public:
    // Without a run nothing is expanded. Today is the system date now.
    explicit TemplateExpander(const RunState* run);

    // The expansion of the line, at most capacity - 1 characters (the
    // output area's terminator takes the last byte); a longer one is cut.
    // Nothing (an empty text) without a run.
    std::string expand(std::string_view line, std::size_t capacity = area_size);

    static constexpr std::size_t area_size = 160;

  private:
    const RunState* run_;
    CalendarDate today_;
};

// The clock as TIME and ARMYTIME show it: "3:07pm.", "12:05am."; "15:07", "0:05".
std::string twelve_hour_time(const platform::DosTime& time);
std::string army_time(const platform::DosTime& time);

// A date as DATE and FULLDATE show it: "3/5/1996"; "March 5th, 1996".
std::string short_date_text(const CalendarDate& date);
std::string full_date_text(const CalendarDate& date);

// The name of every code a template can use (USER, COL, ...), as the
// expander looks them up; the manual page is checked against it.
std::vector<std::string_view> template_code_names();

// A value padded or cut to a width: positive left-justifies, negative
// right-justifies, 0 leaves it as it is.
std::string shape_to_width(std::string value, int width);

}  // namespace zelmora
