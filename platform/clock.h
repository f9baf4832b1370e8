#pragma once
// The DOS date and time of day, taken from the host's local time.
//
// Tests of the whole program set the clock from outside (faketime); nothing
// here reads a test-only setting.

#include <ctime>
#include <optional>

namespace zelmora::platform {

struct DosDate {
    int year = 1980;      // four digits
    int month = 1;        // 1 to 12
    int day = 1;          // 1 to 31
    int day_of_week = 2;  // 0 = Sunday, as DOS reports it
};

struct DosTime {
    int hour = 0;        // 0 to 23
    int minute = 0;      // 0 to 59
    int second = 0;      // 0 to 59
    int hundredths = 0;  // 0 to 99
};

struct DosDateTime {
    DosDate date;
    DosTime time;
};

// Today and the time of day. dos_now() reads both from one instant, so that a
// date and time printed together never straddle midnight.
DosDateTime dos_now();
DosDate dos_date();
DosTime dos_time();

// Where a reader of the clock takes the date and time from: dos_now in the
// program, a fixed instant where a result must not depend on the moment it
// is made (a fuzzing target that compares two expansions of a line).
using ClockSource = DosDateTime (*)();

// A host time stamp in local time, and back. to_host_time gives nothing for a
// date and time that does not exist in local time.
DosDateTime local_date_time(std::time_t when);
std::optional<std::time_t> to_host_time(const DosDateTime& when);

}  // namespace zelmora::platform
