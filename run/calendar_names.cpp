/*
 * Turns numbers into fixed English words, by table lookup or by the last digit. The results are
 * views of string constants, so they stay valid for the whole program and nobody has to free or
 * copy them.
 */
#include "run/calendar_names.h"

namespace zelmora {

namespace {

constexpr std::string_view month_names[12] = {"January",   "February", "March",    "April",
                                              "May",       "June",     "July",     "August",
                                              "September", "October",  "November", "December"};

constexpr std::string_view weekday_names[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                               "Thursday", "Friday", "Saturday"};

}  // namespace

std::string_view month_name(int month) {
    return month >= 1 && month <= 12 ? month_names[month - 1] : std::string_view{};
}

std::string_view weekday_name(int weekday) {
    return weekday >= 0 && weekday <= 6 ? weekday_names[weekday] : std::string_view{};
}

std::string_view ordinal_suffix(int number) {
    // The teens (and 4 to 10) all take "th"; beyond them the last digit decides.
    if (number >= 4 && number <= 20) return "th";
    // 21 leaves 1 and takes "st", 30 leaves 0 and takes "th". The rule holds for days of the
    // month, and up to 110.
    switch (number % 10) {
        case 1:
            return "st";
        case 2:
            return "nd";
        case 3:
            return "rd";
        default:
            return "th";
    }
}

}  // namespace zelmora
