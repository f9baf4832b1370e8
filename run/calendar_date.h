#pragma once
// A calendar date with a continuous day number.
//
// Every date the program handles (today, a subscriber's expiry and last call,
// the dates the templates print) is one of these, so that "days left" and
// "days since the last call" are plain subtractions of day numbers.
//
// The calendar is the Julian one: every year divisible by four is a leap year.
// Within 1 March 1900 .. 28 February 2100 that agrees with the Gregorian
// calendar day for day, and the day number is the Gregorian Julian Day Number
// plus 13, which keeps the weekday right. Outside that window the dates still
// count consecutively, so differences stay exact day counts.
//
// Setters never leave a date that does not exist: an invalid request leaves
// the date as it was and reports nothing, so callers that care read the
// fields back.

#include <cstdint>

#include "platform/clock.h"

namespace zelmora {

class CalendarDate {
  public:
    // 1 January of year 1, the date an empty BBS date text stands for.
    CalendarDate() = default;
    // The given date, or 1 January of year 1 when it does not exist.
    CalendarDate(int month, int day, int year);

    void set_from_dos_date(const platform::DosDate& date);
    void set(int month, int day, int year);
    // Exact inverse of day_number() for the years 1 to 9999. A number whose
    // date falls outside the years 0 to 9999 leaves the date unchanged.
    void set_from_day_number(std::int32_t number);
    void set_to_today();
    bool is_leap_year() const;
    int first_weekday_of_month() const;  // 0 = Sunday
    int day_of_week() const;             // 0 = Sunday .. 6 = Saturday
    int days_in_month() const;
    int weeks_in_month() const;  // calendar weeks the month spans
    int day() const;
    void set_day(int day);
    int month() const;
    void set_month(int month);
    int two_digit_year() const;
    void set_two_digit_year(int two_digit_year);
    int century() const;
    void set_century(int century);
    int year() const;
    void set_year(int year);
    std::int32_t day_number() const;
    // Month arithmetic keeps the day, cut to the length of the new month.
    void add_months(int count);
    void add_days(std::int32_t count);
    void add_weeks(std::int32_t count);
    void add_years(int count);

    friend bool operator==(const CalendarDate& a, const CalendarDate& b) {
        return a.day_ == b.day_ && a.month_ == b.month_ && a.year_ == b.year_;
    }

    static constexpr int max_year = 9999;

  private:
    void assign_if_valid(int month, int day, int year);

    std::uint8_t day_ = 1;
    std::uint8_t month_ = 1;
    std::uint16_t year_ = 1;
};

// Calendar facts that do not need a date object.
bool is_leap_year(int year);
int days_in_month(int month, int year);  // 0 for a month outside 1..12
std::int32_t day_number(int month, int day, int year);

}  // namespace zelmora
