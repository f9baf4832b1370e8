/*
 * Turns a subscriber category into its log heading through a table indexed by the category's
 * value.
 */
#include "run/subscriber_status.h"

namespace zelmora {

std::string_view category_name(SubscriberCategory category) {
    // Must stay in the enumerator order of SubscriberCategory.
    static constexpr std::string_view names[subscriber_category_count] = {
        "Invalid Expiry Dates",   "Invalid Security Levels", "Expired Today",
        "Warned of Expiration",   "Skipped Warnings",        "Expiry Exempt",
        "Expired Prior to Today", "Good Standing",
    };
    const std::size_t index = category_index(category);
    // An out-of-range value gives an empty view.
    return index < subscriber_category_count ? names[index] : std::string_view{};
}

}  // namespace zelmora
