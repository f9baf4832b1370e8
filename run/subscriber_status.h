#pragma once
// What the classification of one subscriber decides: the status, which picks
// the action of the run and the counter on the run screen, and the category,
// under which the transaction log lists the subscriber.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zelmora {

// The values are the indexes of the run's five status counters.
enum class SubscriberStatus : std::uint8_t {
    other = 0,            // none of the below
    good_standing = 1,    //
    warned = 2,           // reminded today
    expired_today = 3,    // the subscription ended yesterday
    warning_skipped = 4,  // inside the warning window, but not reminded today
};
inline constexpr std::size_t subscriber_status_count = 5;

constexpr std::size_t status_index(SubscriberStatus status) {
    return static_cast<std::size_t>(status);
}

// The run's count of subscribers per status, each a 16-bit counter.
class StatusCounters {
  public:
    std::uint16_t operator[](SubscriberStatus status) const {
        return counts_[status_index(status)];
    }
    // Adds one (wrapping like the 16-bit counter it is) and returns the count.
    std::uint16_t bump(SubscriberStatus status) {
        std::uint16_t& count = counts_[status_index(status)];
        count = static_cast<std::uint16_t>(count + 1);
        return count;
    }

  private:
    std::array<std::uint16_t, subscriber_status_count> counts_{};
};

// In the order the transaction log prints them.
enum class SubscriberCategory : std::uint8_t {
    invalid_expiry_dates,
    invalid_security_levels,
    expired_today,
    warned_of_expiration,
    skipped_warnings,
    expiry_exempt,
    expired_prior_to_today,
    good_standing,
};
inline constexpr std::size_t subscriber_category_count = 8;

inline constexpr std::array<SubscriberCategory, subscriber_category_count> all_categories = {
    SubscriberCategory::invalid_expiry_dates,   SubscriberCategory::invalid_security_levels,
    SubscriberCategory::expired_today,          SubscriberCategory::warned_of_expiration,
    SubscriberCategory::skipped_warnings,       SubscriberCategory::expiry_exempt,
    SubscriberCategory::expired_prior_to_today, SubscriberCategory::good_standing,
};

constexpr std::size_t category_index(SubscriberCategory category) {
    return static_cast<std::size_t>(category);
}

// The heading of the category in the log: "Invalid Expiry Dates" and so on.
std::string_view category_name(SubscriberCategory category);

}  // namespace zelmora
