#include "run/bbs_date.h"

namespace zelmora {

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A number read from one two-character field the way the C library reads a
// decimal integer: leading white space and a sign allowed, reading stops at
// the first non-digit, no digits at all give 0. A short text gives a short
// (possibly empty) field.
int field_number(std::string_view text, std::size_t offset) {
    const std::string_view field =
        offset < text.size() ? text.substr(offset, 2) : std::string_view{};
    std::size_t i = 0;
    while (i < field.size() && is_blank(field[i]))
        ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
    int value = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i)
        value = value * 10 + (field[i] - '0');
    return negative ? -value : value;
}

}  // namespace

DateParse parse_bbs_date(CalendarDate& date, std::string_view text) {
    if (text.empty()) {
        date.set(1, 1, 1);
        return DateParse::empty;
    }
    const int month = field_number(text, 0);
    const int day = field_number(text, 3);
    const int two_digit_year = field_number(text, 6);
    const int year = two_digit_year < 90 ? 2000 + two_digit_year : 1900 + two_digit_year;
    date.set(month, day, year);
    const bool stored = date.month() == month && date.day() == day && date.year() == year;
    return stored ? DateParse::valid : DateParse::invalid;
}

}  // namespace zelmora
