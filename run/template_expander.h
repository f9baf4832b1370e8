#pragma once
// Turns one template line into one output line, filling in the @-codes with
// the current subscriber's, the board's and the clock's values. The BBS's
// own colour codes (@X0F, @0F@) pass through unchanged; a code can be padded
// or cut to a width (@USER:20@, @USER:-20@) and @COL:n@ pads to column n.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "run/calendar_date.h"

namespace zelmora {

class RunState;

// What the @-codes are filled in from.
struct TemplateValues {
    std::string user_name;
    CalendarDate expiry_date;
    std::int16_t days_left = 0;
    std::string board_name;
    std::string sysop_name;
    std::string attachment;  // the path; the codes show its file name
    CalendarDate today;
    // The time TIME and ARMYTIME show; without one, the clock as each code
    // is met.
    std::optional<platform::DosTime> time;
};

// The values for the run's current subscriber, with today the system date now.
TemplateValues template_values(const RunState& run);

class TemplateExpander {
  public:
    explicit TemplateExpander(TemplateValues values) : values_(std::move(values)) {}

    // The expansion of the line, at most capacity - 1 characters (the
    // output area's terminator takes the last byte); a longer one is cut.
    std::string expand(std::string_view line, std::size_t capacity = area_size) const;

    static constexpr std::size_t area_size = 160;

  private:
    TemplateValues values_;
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
