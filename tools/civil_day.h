#pragma once
// Day arithmetic for the generator: it places expiry and last-call dates a
// given number of days away from a chosen day, so it needs only the
// conversion between a civil date and a running day count, and the BBS's
// MM-DD-YY text. Kept apart from the program's own calendar code on purpose:
// generated files must not depend on the code they are used to test.

#include <string>

namespace zelmora::bbsgen {

struct Ymd {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    friend bool operator==(const Ymd&, const Ymd&) = default;
};

// Days since 1970-01-01 in the proleptic Gregorian calendar (negative before).
long days_from_civil(const Ymd& date);
Ymd civil_from_days(long days);

// The date that lies `offset` days after `date` (before it when negative).
Ymd add_days(const Ymd& date, long offset);

// "MM-DD-YY" with leading zeros and the year taken modulo 100.
std::string bbs_date_text(const Ymd& date);

// "MM/DD/YY HH:MM", the posting stamp of a message header.
std::string header_stamp(const Ymd& date, int hour, int minute);

// A real date written YYYY-MM-DD with nothing after it, in the years
// first_year to last_year; false, and `out` untouched, for anything else.
bool parse_iso_day(const char* text, int first_year, int last_year, Ymd& out);

// The host's local date now.
Ymd local_today();

}  // namespace zelmora::bbsgen
