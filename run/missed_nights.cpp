/*
 * Works out from day numbers how many nights passed without a completed run, and whether a
 * subscriber's reminder fell due on one of them. missed_nights() gives the count, which the caller
 * hands to missed_reminder_day() as the furthest it may look back.
 */
#include "run/missed_nights.h"

namespace zelmora {

namespace {

constexpr std::int16_t every_day = 32767;

bool has_valid_expiry(const SubscriberClassification& subscriber) {
    if (!subscriber.category) return false;
    switch (*subscriber.category) {
        case SubscriberCategory::invalid_expiry_dates:
        case SubscriberCategory::expiry_exempt:
            return false;
        default:
            return true;
    }
}

}  // namespace

int missed_nights(const CalendarDate& today, const std::optional<CalendarDate>& last_completed) {
    if (!last_completed) return 0;
    // Last run on day 10 and today day 14 give a gap of 4 and 3 missed nights. A last run dated
    // after today gives a negative gap, which counts as 0.
    const std::int32_t gap = today.day_number() - last_completed->day_number();
    return gap > 1 ? static_cast<int>(gap - 1) : 0;
}

std::optional<CalendarDate> missed_reminder_day(const SubscriberClassification& subscriber,
                                                std::int16_t days_warning,
                                                const CalendarDate& today, int missed) {
    if (missed <= 0 || days_warning == every_day || !has_valid_expiry(subscriber))
        return std::nullopt;
    const int days_left = subscriber.days_left;
    const int warn = days_warning;
    if (warn >= 0) {
        // Still inside the window, and not today's own first day.
        const bool in_window = subscriber.status == SubscriberStatus::warned ||
                               subscriber.status == SubscriberStatus::warning_skipped;
        // When days_left equals warn, today is itself the first day of the window, so nothing is
        // late.
        if (!in_window || days_left >= warn) return std::nullopt;
    } else if (days_left >= -1) {
        return std::nullopt;
    }
    // The reminder was due `warn - days_left` days ago.
    const int due_ago = warn - days_left;
    // With warn 10 and days_left 7 the reminder was due 3 days ago, so 2 missed nights do not
    // reach it and 3 do.
    if (due_ago > missed) return std::nullopt;
    CalendarDate due = today;
    due.add_days(-due_ago);
    return due;
}

}  // namespace zelmora
