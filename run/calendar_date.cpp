/*
 * Stores a date as day, month and year and does its arithmetic by two detours: steps of days and
 * weeks go through the day number, steps of months and years through a count of months from year
 * 0. Every change ends in assign_if_valid(), which writes all three fields or none, so a refused
 * step leaves the old date whole.
 */
#include "run/calendar_date.h"

#include <algorithm>

namespace zelmora {

namespace {

constexpr int month_lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Floor division and its remainder, for month counts that may go negative.
long long floor_div(long long a, long long b) {
    // C++ division rounds toward zero, so a negative quotient with a remainder is one too high: -1
    // / 12 gives 0, while the floor is -1.
    const long long q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

bool is_leap_year(int year) {
    return year % 4 == 0;
}

int days_in_month(int month, int year) {
    if (month < 1 || month > 12) return 0;
    return month == 2 && is_leap_year(year) ? 29 : month_lengths[month - 1];
}

std::int32_t day_number(int month, int day, int year) {
    // Julian Day Number of a Julian-calendar date; C++ division truncates
    // toward zero, which the formula relies on.
    const std::int32_t y = year;
    const std::int32_t m = month;
    // (m - 9) / 7 is -1 for January and February and 0 from March on, so those two months count
    // with the year before and the leap day falls at the end of the counted year.
    const std::int32_t a = y + 5001 + (m - 9) / 7;
    return 367 * y - (7 * a) / 4 + (275 * m) / 9 + day + 1729777;
}

CalendarDate::CalendarDate(int month, int day, int year) {
    assign_if_valid(month, day, year);
}

void CalendarDate::assign_if_valid(int month, int day, int year) {
    // The checks run on the full ints, before the casts below: a day of 257 would otherwise be
    // stored as 1.
    if (month < 1 || month > 12 || year < 0 || year > max_year || day < 1) return;
    if (day > zelmora::days_in_month(month, year)) return;
    day_ = static_cast<std::uint8_t>(day);
    month_ = static_cast<std::uint8_t>(month);
    year_ = static_cast<std::uint16_t>(year);
}

void CalendarDate::set_from_dos_date(const platform::DosDate& date) {
    set(date.month, date.day, date.year);
}

void CalendarDate::set(int month, int day, int year) {
    assign_if_valid(month, day, year);
}

void CalendarDate::set_from_day_number(std::int32_t number) {
    // The inverse of day_number(), in the same truncating 32-bit arithmetic.
    // Day numbers far below year 0 would make the intermediate values
    // meaningless, so they are turned away first.
    if (number < zelmora::day_number(1, 1, 0) || number > zelmora::day_number(12, 31, max_year))
        return;
    std::int32_t l = number + 68607;
    const std::int32_t c = (4 * l) / 146100;
    l = l - (146100 * c + 3) / 4;
    const std::int32_t i = (4000 * (l + 1)) / 1461001;
    l = l - (1461 * i) / 4 + 31;
    const std::int32_t j = (80 * l) / 2447;
    const std::int32_t day = l - (2447 * j) / 80;
    // j numbers the months from March as 1, so 11 and 12 are January and February of the next
    // year; l is then 1, which takes 12 off the month and adds one to the year. Day number 2451558
    // gives j = 11 and so 1 January 2000.
    l = j / 11;
    const std::int32_t month = j + 2 - 12 * l;
    const std::int32_t year = 100 * (c - 49) + i + l;
    set(month, day, year);
}

void CalendarDate::set_to_today() {
    set_from_dos_date(platform::dos_date());
}

bool CalendarDate::is_leap_year() const {
    return zelmora::is_leap_year(year_);
}

int CalendarDate::first_weekday_of_month() const {
    return (zelmora::day_number(month_, 1, year_) + 2) % 7;
}

int CalendarDate::day_of_week() const {
    // Day number 2451558, 1 January 2000, plus 2 leaves 6: a Saturday.
    return (day_number() + 2) % 7;
}

int CalendarDate::days_in_month() const {
    return zelmora::days_in_month(month_, year_);
}

int CalendarDate::weeks_in_month() const {
    // Adding 6 rounds up: 30 days from a Saturday give (6 + 30 + 6) / 7 = 6 weeks.
    return (first_weekday_of_month() + days_in_month() + 6) / 7;
}

int CalendarDate::day() const {
    return day_;
}
void CalendarDate::set_day(int day) {
    set(month_, day, year_);
}

int CalendarDate::month() const {
    return month_;
}
void CalendarDate::set_month(int month) {
    set(month, day_, year_);
}

int CalendarDate::two_digit_year() const {
    return year_ % 100;
}
void CalendarDate::set_two_digit_year(int two_digit_year) {
    const long long year = static_cast<long long>(year_) - year_ % 100 + two_digit_year;
    if (year >= 0 && year <= max_year) set(month_, day_, static_cast<int>(year));
}

int CalendarDate::century() const {
    return year_ / 100;
}
void CalendarDate::set_century(int century) {
    const long long year = static_cast<long long>(century) * 100 + year_ % 100;
    if (year >= 0 && year <= max_year) set(month_, day_, static_cast<int>(year));
}

int CalendarDate::year() const {
    return year_;
}
void CalendarDate::set_year(int year) {
    set(month_, day_, year);
}

std::int32_t CalendarDate::day_number() const {
    return zelmora::day_number(month_, day_, year_);
}

void CalendarDate::add_months(int count) {
    // December 2025 plus 3 is 2025 * 12 + 11 + 3 = 24314, which splits into year 2026 and month 3.
    const long long k = static_cast<long long>(year_) * 12 + (month_ - 1) + count;
    const long long year = floor_div(k, 12);
    const long long month = k - year * 12 + 1;
    if (year < 0 || year > max_year) return;
    // The cut is not undone later: 31 January 2026 plus one month is 28 February, and one more is
    // 28 March.
    const int length = zelmora::days_in_month(static_cast<int>(month), static_cast<int>(year));
    set(static_cast<int>(month), std::min<int>(day_, length), static_cast<int>(year));
}

void CalendarDate::add_days(std::int32_t count) {
    const long long target = static_cast<long long>(day_number()) + count;
    if (target < INT32_MIN || target > INT32_MAX) return;
    set_from_day_number(static_cast<std::int32_t>(target));
}

void CalendarDate::add_weeks(std::int32_t count) {
    const long long days = static_cast<long long>(count) * 7;
    if (days < INT32_MIN || days > INT32_MAX) return;
    add_days(static_cast<std::int32_t>(days));
}

void CalendarDate::add_years(int count) {
    const long long months = static_cast<long long>(count) * 12;
    if (months < INT32_MIN || months > INT32_MAX) return;
    add_months(static_cast<int>(months));
}

}  // namespace zelmora
