#pragma once
// Turns one template line into one output line, filling in the @-codes with
// the current subscriber's, the board's and the clock's values. The BBS's
// own colour codes (@X0F, @0F@) pass through unchanged; a code can be padded
// or cut to a width (@USER:20@, @USER:-20@) and @COL:n@ pads to column n.

#include <cstddef>
#include <string>
#include <string_view>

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

    // Tests: the time of day TIME and ARMYTIME show, instead of the clock.
    void set_time_for_test(const platform::DosTime& time) {
        fixed_time_ = time;
        time_fixed_ = true;
    }

  private:
    std::string value_of(std::string_view code, int width, std::size_t visible) const;
    platform::DosTime now() const;

    const RunState* run_;
    CalendarDate today_;
    platform::DosTime fixed_time_;
    bool time_fixed_ = false;
};

}  // namespace zelmora
