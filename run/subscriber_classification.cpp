#include "run/subscriber_classification.h"

#include "run/bbs_date.h"

namespace zelmora {

namespace {

// Day differences are kept in 16 bits, as the rest of the run stores them;
// the low 16 bits of the 32-bit difference, read as signed.
std::int16_t day_difference(std::int32_t later, std::int32_t earlier) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(
        static_cast<std::uint32_t>(later) - static_cast<std::uint32_t>(earlier)));
}

}  // namespace

SubscriberClassification classify_subscriber(std::int16_t security_level,
                                             std::string_view expiry_text,
                                             std::string_view last_call_text,
                                             const ClassificationRules& rules) {
    SubscriberClassification result;
    const int sec = security_level;
    const int pay = rules.pay_level;
    const int warn = rules.days_warning;

    // With an exact pay level every other level is simply not a subscriber.
    if (!rules.and_above && sec != pay) return result;

    const DateParse expiry = parse_bbs_date(result.expiry_date, expiry_text);
    if (expiry != DateParse::valid) {
        // Below the pay level without a usable date: not a subscriber at all.
        if (sec < pay) return result;
        result.category = expiry == DateParse::empty ? SubscriberCategory::expiry_exempt
                                                     : SubscriberCategory::invalid_expiry_dates;
        return result;
    }

    result.days_left = day_difference(result.expiry_date.day_number(), rules.today_day_number);
    if (parse_bbs_date(result.last_call_date, last_call_text) == DateParse::valid)
        result.days_since_last_call =
            day_difference(rules.today_day_number, result.last_call_date.day_number());

    const int days_left = result.days_left;
    const int since_call = result.days_since_last_call;

    if (days_left == -1) {
        if (warn == -1) {
            result.status = SubscriberStatus::warned;
            result.category = SubscriberCategory::warned_of_expiration;
        } else {
            result.status = SubscriberStatus::expired_today;
            result.category = SubscriberCategory::expired_today;
        }
        return result;
    }

    if (days_left < -1) {
        // Still at a subscriber level and calling after the end of the
        // subscription: the BBS should have lowered the level by now.
        const bool called_since_expiry = since_call < -days_left;
        result.category = pay <= sec && called_since_expiry
                              ? SubscriberCategory::invalid_security_levels
                              : SubscriberCategory::expired_prior_to_today;
        return result;
    }

    if (warn < days_left) {
        result.status = SubscriberStatus::good_standing;
        result.category = SubscriberCategory::good_standing;
        return result;
    }

    // Inside the warning window: reminded on its first day, after every call
    // since yesterday, and always in a first run.
    if (!rules.first_run && days_left != warn && since_call > 1) {
        result.status = SubscriberStatus::warning_skipped;
        result.category = SubscriberCategory::skipped_warnings;
    } else {
        result.status = SubscriberStatus::warned;
        result.category = SubscriberCategory::warned_of_expiration;
    }
    return result;
}

}  // namespace zelmora
