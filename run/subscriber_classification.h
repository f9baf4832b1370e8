#pragma once
// The sorting of one subscriber into a status and a category, from the
// security level and the expiry and last-call dates of the user record.
//
// Nothing is remembered between runs: whether a subscriber is reminded today
// follows from today's date and the two dates alone, which is why the run is
// started once a day. The decision reads no file and draws nothing.

#include <cstdint>
#include <optional>
#include <string_view>

#include "run/calendar_date.h"
#include "run/subscriber_status.h"

namespace zelmora {

// The sysop's rules and the run's today, the same for every subscriber.
struct ClassificationRules {
    std::int16_t pay_level = 0;
    // True: every level at or above the pay level is a subscriber level;
    // false: only the pay level itself.
    bool and_above = false;
    // Days before expiry on which the reminders start; -1 reminds only on the
    // day after the subscription ran out.
    std::int16_t days_warning = 0;
    bool first_run = false;  // remind everyone inside the warning window
    std::int32_t today_day_number = 0;
};

struct SubscriberClassification {
    SubscriberStatus status = SubscriberStatus::other;
    std::optional<SubscriberCategory> category;  // none for a non-subscriber
    // Expiry minus today, in signed 16 bits: -1 means it ended yesterday.
    std::int16_t days_left = 0;
    // Today minus the last call, in signed 16 bits; 2 when the last call is
    // not a valid date, so such a subscriber counts as not having called.
    std::int16_t days_since_last_call = 2;
    // The parsed dates; a text that names no date leaves 1 January of year 1.
    CalendarDate expiry_date;
    CalendarDate last_call_date;
};

SubscriberClassification classify_subscriber(std::int16_t security_level,
                                             std::string_view expiry_text,
                                             std::string_view last_call_text,
                                             const ClassificationRules& rules);

}  // namespace zelmora
