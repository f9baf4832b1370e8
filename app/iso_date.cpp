/*
 * Checks the shape of the text first, then its digits, and last whether the day exists, so that a
 * wrong text gives an empty result.
 */
#include "app/iso_date.h"

#include <cctype>

namespace zelmora {

namespace {

std::optional<int> digits(std::string_view text) {
    int value = 0;
    for (const char ch : text) {
        // isdigit is undefined for negative values, which a plain char above 127 can have, hence
        // the cast.
        if (!std::isdigit(static_cast<unsigned char>(ch))) return std::nullopt;
        value = value * 10 + (ch - '0');
    }
    return value;
}

}  // namespace

std::optional<CalendarDate> parse_iso_date(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const std::optional<int> year = digits(text.substr(0, 4));
    const std::optional<int> month = digits(text.substr(5, 2));
    const std::optional<int> day = digits(text.substr(8, 2));
    if (!year || !month || !day || *year < 1) return std::nullopt;
    // A day that does not exist comes back as 1 January of year 1.
    const CalendarDate date(*month, *day, *year);
    // "2023-02-30" has the right shape and digits and is refused here, because year 1 is not 2023.
    if (date.year() != *year || date.month() != *month || date.day() != *day) return std::nullopt;
    return date;
}

}  // namespace zelmora
