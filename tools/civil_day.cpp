/*
 * Converts calendar dates to a running day count and back, so that adding an offset is plain
 * integer addition with no month or leap-year cases. The text formatters print their fields as
 * given, apart from cutting the year to two digits. The parser sends its result through the day
 * count and back to refuse dates that do not exist.
 */
#include "tools/civil_day.h"

#include <cstdio>
#include <ctime>

namespace zelmora::bbsgen {

// Counting in eras of 400 years (146097 days) from 0000-03-01 keeps the leap
// day at the end of each shifted year, so no month table is needed for it.
long days_from_civil(const Ymd& date) {
    const long y = date.year - (date.month <= 2 ? 1 : 0);
    // Integer division truncates toward zero, so a negative year is shifted by 399 first: y = -1
    // gives era -1 and yoe 399, which keeps yoe within 0..399.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long mp = (date.month + 9) % 12;  // March is 0
    const long doy = (153 * mp + 2) / 5 + date.day - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 2024-02-29, era 5 and doe 8765 give day 19782.
    return era * 146097 + doe - 719468;
}

Ymd civil_from_days(long days) {
    days += 719468;
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long doe = days - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    Ymd out;
    out.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    out.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    out.year = static_cast<int>(yoe + era * 400 + (out.month <= 2 ? 1 : 0));
    return out;
}

Ymd add_days(const Ymd& date, long offset) {
    return civil_from_days(days_from_civil(date) + offset);
}

std::string bbs_date_text(const Ymd& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d-%02d-%02d", date.month, date.day,
                  ((date.year % 100) + 100) % 100);
    return text;
}

std::string header_stamp(const Ymd& date, int hour, int minute) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d/%02d %02d:%02d", date.month, date.day,
                  ((date.year % 100) + 100) % 100, hour, minute);
    return text;
}

bool parse_iso_day(const char* text, int first_year, int last_year, Ymd& out) {
    int y = 0, m = 0, d = 0;
    char tail = 0;
    // The fourth conversion succeeds only when a character follows the day, so a count of 4 means
    // trailing text.
    if (std::sscanf(text, "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3) return false;
    if (y < first_year || y > last_year || m < 1 || m > 12 || d < 1) return false;
    const Ymd candidate{y, m, d};
    // An impossible day rolls over in the round trip: 2023-02-30 comes back as 2023-03-02 and no
    // longer matches.
    if (civil_from_days(days_from_civil(candidate)) != candidate) return false;
    out = candidate;
    return true;
}

Ymd local_today() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    return Ymd{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday};
}

}  // namespace zelmora::bbsgen
